#pragma once
// The second search for the armoured block, for mail as mail programs lay it out when
// replying or forwarding: quoted at any depth ("> ", ">", ">> ", "> > "), indented by
// blanks or a tab, with a greeting or signature glued on above or below, with trailing
// blanks (format=flowed) and with any mix of CR LF, LF and CR line breaks.
#include "codec/Extraction.h"

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

// The blocks that the mail text may hold, most likely first, each rebuilt as bare armour
// lines joined by CR LF (no prefix, no trailing blanks, no final line break). A prefix is
// stripped only when every line of the block carries the same one. Only the check value
// of a decryption can tell which of them, if any, is the message. One pass over the text,
// holding one line at a time; a block too long to be a message is left out.
std::vector<QByteArray> FindBlocksInMailLayouts(QByteArrayView text, const ArmourSet& armour);
