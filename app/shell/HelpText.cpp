/*
 * Supplies the program's user guide as a list of paragraphs in English or German, and the path of
 * the README that the guide points to. HelpParagraphs picks the language and HelpGuide joins its
 * paragraphs into one text. Both build the paragraphs afresh on each call, so each call resolves
 * the README path again through ReadmePath. ReadmePath prefers the README in the source tree when
 * the running program lies under the build folder, and otherwise gives the installed path. Its
 * answer depends on whether an application object exists, so a guide built before one is created
 * always points to the installed README.
 */
#include "shell/HelpText.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// English paragraphs in display order, one QString each and none containing a line break. The
// first and sixth put the README path in place of %1 with arg, which replaces only the
// lowest-numbered placeholder and does not rescan the text it inserts, so a % inside the path
// stays as it is. The keyboard paragraph spells out each Alt letter by hand; nothing here derives
// them from the buttons, so a changed mnemonic needs this text changed as well.
QStringList englishGuide()
{
    // Sixteen paragraphs; the German list has seventeen, so a paragraph's index does not name the
    // same content in both languages.
    return {
        QStringLiteral(
            "An illustrated version of this guide, with more about the keyfile, is Velmora's "
            "README (click to open it): %1. This window may be resized or minimized.")
            .arg(ReadmePath()),
        QStringLiteral(
            "Velmora encrypts a message before you send it as e-mail, and decrypts an encrypted "
            "message that you have received. It is not a mail program: it works together with "
            "any mail program you like."),
        QStringLiteral(
            "The method is symmetric: the same key encrypts and decrypts a message. So the sender "
            "must pass the key to the recipient by some other means (in person, by telephone, by "
            "letter) before the first encrypted message is sent."),
        QStringLiteral(
            "Velmora keeps a key list with one key for each recipient or group of recipients, so "
            "that keys need not be typed again for every message. The \"Add key\" button adds a "
            "key to the list. An optional date records from when a key is or was used; this is "
            "useful when the key for a recipient changes."),
        QStringLiteral(
            "The key list must itself be kept encrypted. The \"Encrypt keys and store\" button "
            "encrypts it under a master key and stores it in the keyfile. Velmora never stores "
            "the master key: you must remember it (or write it down and keep it somewhere safe). "
            "\"Get keys and decrypt\" decrypts the key list only with that master key. So you "
            "need to remember only one key."),
        QStringLiteral(
            "Make a backup copy of the keyfile from time to time. The README (%1) tells more "
            "about the keyfile and where it is kept.")
            .arg(ReadmePath()),
        QStringLiteral(
            "To send a message, first select \"Encrypt message to be sent\" at the top of the "
            "window."),
        QStringLiteral(
            "A message consists of a text portion and up to three attached files, chosen with the "
            "\"Append file\" buttons. To send more than three files, pack them into one archive "
            "file and attach that."),
        QStringLiteral(
            "The text must be in the text box. There are three ways to put it there: type it; "
            "load it from a plain text file (not a word-processor document); or copy it in "
            "another program and paste it with Control-V or the \"Copy from clipboard\" button."),
        QStringLiteral(
            "Then select a key in the key list (or add one) and press \"Encrypt message using "
            "current key and copy to clipboard\". A box confirms that the encrypted message is "
            "on the clipboard. Paste it into the message window of your mail program. Plain "
            "text may stand before and after the encrypted message if it is separated from it "
            "by at least one blank line above and below. Fill in the addressee and the subject "
            "as usual and send the mail."),
        QStringLiteral(
            "To decrypt a message, copy the received mail to the clipboard. The encrypted part "
            "need not be isolated: other text may surround it. Clicking the \"Clipboard contains "
            "...\" text shows the size of the data on the clipboard; the clipboard viewer of your "
            "desktop can show the clipboard itself. The encrypted lines are also found when a "
            "mail program has quoted them (\"> \") or indented them in a reply or a forward."),
        QStringLiteral(
            "Note: do not paste the encrypted message into the text window. Velmora decrypts what "
            "is on the clipboard, not what is in the text window."),
        QStringLiteral(
            "Select \"Decrypt message on clipboard\", select the key in the key list (or add it) "
            "and press \"Copy message from clipboard and decrypt using current key\". With the "
            "right key the text is shown in the text window, together with the names of any "
            "attached files. A \"Save file\" button saves each file under any name in any "
            "folder."),
        QStringLiteral(
            "With a wrong key you get only an error message, and the text window stays empty."),
        QStringLiteral(
            "Keyboard: Ctrl+Return runs the main command of the mode shown, \"Encrypt message "
            "using current key and copy to clipboard\" or \"Copy message from clipboard and "
            "decrypt using current key\". Alt with the underlined letter of a button or option "
            "presses the button or selects the option: Alt+M \"Encrypt message to be sent\", "
            "Alt+B \"Decrypt message on clipboard\", Alt+E \"Encrypt message using current key "
            "and copy to clipboard\", Alt+D \"Copy message from clipboard and decrypt using "
            "current key\", Alt+R \"Clear text\", Alt+C \"Copy from clipboard\", Alt+L \"Load "
            "text\", Alt+S \"Save text\", Alt+G \"Enlarge\", Alt+A \"Add key\", Alt+I \"Show key "
            "details\", Alt+T \"Delete key shown\", Alt+U \"Undo last deletion\", Alt+Y \"Hide "
            "keys\", Alt+W \"Show keys\", Alt+K \"Get keys and decrypt\", Alt+O \"Encrypt keys "
            "and store\", Alt+P \"Specify keyfile path\", Alt+N \"Language\", Alt+H \"Help\", "
            "Alt+Q \"Quit\". Alt+1, Alt+2 and Alt+3 press the \"Append file\" or \"Save file\" "
            "button of the first, second and third file slot; Delete empties the file slot whose "
            "field has the focus. F1 on the Help button opens this window. Files dropped on the "
            "window are attached to the free file slots, and a received file can be dragged from "
            "its slot into a folder."),
        QStringLiteral(
            "Velmora was written by the Velmora developers; this guide was first written in 2026 "
            "and last revised in 2026. All rights are reserved."),
    };
}

// German counterpart of englishGuide, with its own Alt letters that differ from the English ones
// (Alt+Z rather than Alt+M for the encrypt mode, Alt+B rather than Alt+Q for quitting) and a note
// that the README it links is in English. Several literals are broken at arbitrary points; the
// compiler joins adjacent string literals, so the breaks add no spaces or line ends.
QStringList germanGuide()
{
    // Here the step after choosing a key is split into pressing the button and the confirmation
    // box, which English keeps in one paragraph; from the eleventh paragraph on, the same index
    // holds different content in the two languages. The umlauts and the „“ quotes go into the
    // UTF-16 literal as the compiler reads this file, so the file's encoding matters.
    return {
        QStringLiteral(
            "Eine bebilderte Fassung dieser Anleitung, mit mehr über die Schlüsseldatei, ist die "
            "README-Datei von Velmora (auf Englisch; ein Klick öffnet sie): %1. Dieses Fenster "
            "kann vergrößert, verkleinert oder minimiert werden.")
            .arg(ReadmePath()),
        QStringLiteral(
            "Velmora verschlüsselt eine Nachricht, bevor Sie sie als E-Mail versenden, und "
            "entschlüsselt eine verschlüsselte Nachricht, die Sie erhalten haben. Velmora ist "
            "kein E-Mail-Programm, arbeitet aber mit jedem E-Mail-Programm zusammen."),
        QStringLiteral(
            "Das Verfahren ist symmetrisch: Derselbe Schlüssel ver- und entschlüsselt eine "
            "Nachricht. Der Absender muss den Schlüssel daher vor der ersten verschlüsselten "
            "Nachricht auf anderem Weg (persönlich, am Telefon, per Brief) an den Empfänger "
            "weitergeben."),
        QStringLiteral(
            "Velmora führt eine Schlüsselliste mit je einem Schlüssel für jeden Empfänger oder "
            "jede Empfängergruppe, damit Schlüssel nicht für jede Nachricht neu eingegeben werden "
            "müssen. Die Schaltfläche „Schlüssel hinzufügen“ fügt der Liste einen Schlüssel "
            "hinzu. Ein "
            "freiwilliges Datum hält fest, ab wann ein Schlüssel benutzt wird oder wurde; das "
            "hilft, wenn sich der Schlüssel eines Empfängers ändert."),
        QStringLiteral(
            "Die Schlüsselliste selbst muss verschlüsselt aufbewahrt werden. Die Schaltfläche "
            "„Schlüssel verschlüsseln und speichern“ verschlüsselt sie mit einem Hauptschlüssel "
            "und speichert sie in der "
            "Schlüsseldatei. Velmora speichert den Hauptschlüssel nie: Sie müssen ihn sich merken "
            "(oder aufschreiben und sicher verwahren). „Schlüssel holen und entschlüsseln“ "
            "entschlüsselt die Schlüsselliste "
            "nur mit diesem Hauptschlüssel. So müssen Sie sich nur einen einzigen Schlüssel "
            "merken."),
        QStringLiteral("Legen Sie von Zeit zu Zeit eine Sicherungskopie der Schlüsseldatei an. Die "
                       "README-Datei (%1) sagt mehr über die Schlüsseldatei und ihren Ort.")
            .arg(ReadmePath()),
        QStringLiteral("Um eine Nachricht zu senden, wählen Sie zuerst oben im Fenster „Zu "
                       "sendende Nachricht verschlüsseln“."),
        QStringLiteral("Eine Nachricht besteht aus einem Textteil und bis zu drei angehängten "
                       "Dateien, die Sie "
                       "mit den Schaltflächen „Datei anhängen“ wählen. Um mehr als drei Dateien "
                       "zu senden, packen Sie "
                       "sie in eine Archivdatei und hängen diese an."),
        QStringLiteral(
            "Der Text muss im Textfenster stehen. Es gibt drei Wege, ihn dorthin zu bringen: Sie "
            "tippen ihn ein; Sie laden ihn aus einer reinen Textdatei (keinem Dokument eines "
            "Textverarbeitungsprogramms); oder Sie kopieren ihn in einem anderen Programm und "
            "fügen ihn mit Strg-V oder der Schaltfläche „Aus Zwischenablage kopieren“ ein."),
        QStringLiteral(
            "Wählen Sie dann einen Schlüssel in der Schlüsselliste (oder fügen Sie einen hinzu) "
            "und drücken Sie „Nachricht mit aktuellem Schlüssel verschlüsseln und in die "
            "Zwischenablage kopieren“."),
        QStringLiteral(
            "Ein Hinweisfenster bestätigt, dass die verschlüsselte Nachricht in der "
            "Zwischenablage liegt. Fügen Sie sie in das Nachrichtenfenster Ihres "
            "E-Mail-Programms ein. Vor und nach der verschlüsselten Nachricht darf gewöhnlicher "
            "Text stehen, wenn er durch mindestens eine Leerzeile oberhalb und unterhalb von ihr "
            "getrennt ist. Tragen Sie Empfänger und Betreff wie gewohnt ein und senden Sie die "
            "E-Mail ab."),
        QStringLiteral(
            "Um eine Nachricht zu entschlüsseln, kopieren Sie die erhaltene E-Mail in die "
            "Zwischenablage. Der verschlüsselte Teil muss nicht herausgelöst werden: Anderer Text "
            "darf ihn umgeben. Ein Klick auf den Text „Zwischenablage enthält ...“ zeigt die "
            "Größe der Daten in "
            "der Zwischenablage; die Zwischenablage selbst zeigt die Zwischenablage-Anzeige Ihres "
            "Desktops. Die verschlüsselten Zeilen werden auch gefunden, wenn ein E-Mail-Programm "
            "sie beim Antworten oder Weiterleiten zitiert („> “) oder eingerückt hat."),
        QStringLiteral(
            "Hinweis: Fügen Sie die verschlüsselte Nachricht nicht in das Textfenster ein. Velmora "
            "entschlüsselt, was in der Zwischenablage steht, nicht, was im Textfenster steht."),
        QStringLiteral(
            "Wählen Sie „Nachricht in der Zwischenablage entschlüsseln“, wählen Sie den "
            "Schlüssel in der Schlüsselliste (oder fügen Sie ihn "
            "hinzu) und drücken Sie „Nachricht aus der Zwischenablage kopieren und mit aktuellem "
            "Schlüssel entschlüsseln“. Mit dem richtigen Schlüssel erscheint der Text im "
            "Textfenster, zusammen mit den Namen angehängter Dateien. Eine Schaltfläche „Datei "
            "speichern“ "
            "speichert jede Datei unter beliebigem Namen in einem beliebigen Ordner."),
        QStringLiteral("Mit einem falschen Schlüssel erhalten Sie nur eine Fehlermeldung, und das "
                       "Textfenster bleibt leer."),
        QStringLiteral(
            "Tastatur: Strg+Eingabe führt den Hauptbefehl der gezeigten Betriebsart aus, "
            "„Nachricht mit aktuellem Schlüssel verschlüsseln und in die Zwischenablage "
            "kopieren“ oder „Nachricht aus der Zwischenablage kopieren und mit aktuellem "
            "Schlüssel entschlüsseln“. Alt mit dem unterstrichenen Buchstaben einer "
            "Schaltfläche oder Option drückt die Schaltfläche oder wählt die Option: Alt+Z „Zu "
            "sendende Nachricht verschlüsseln“, Alt+N „Nachricht in der Zwischenablage "
            "entschlüsseln“, Alt+V „Nachricht mit aktuellem Schlüssel verschlüsseln und in die "
            "Zwischenablage kopieren“, Alt+E „Nachricht aus der Zwischenablage kopieren und mit "
            "aktuellem Schlüssel entschlüsseln“, Alt+T „Text löschen“, Alt+K „Aus "
            "Zwischenablage kopieren“, Alt+L „Text laden“, Alt+S „Text speichern“, Alt+G "
            "„Vergrößern“, Alt+I „Schlüssel hinzufügen“, Alt+D „Schlüsseldetails zeigen“, "
            "Alt+A „Angezeigten Schlüssel löschen“, Alt+M „Letzte Löschung rückgängig "
            "machen“, Alt+U „Schlüssel ausblenden“, Alt+C „Schlüssel einblenden“, Alt+O "
            "„Schlüssel holen und entschlüsseln“, Alt+P „Schlüssel verschlüsseln und "
            "speichern“, Alt+F „Pfad der Schlüsseldatei festlegen“, Alt+R „Sprache“, Alt+H "
            "„Hilfe“, Alt+B „Beenden“. Alt+1, Alt+2 und Alt+3 drücken die Schaltfläche "
            "„Datei anhängen“ oder „Datei speichern“ des ersten, zweiten und dritten "
            "Dateifelds; Entf leert das Dateifeld, das den Fokus hat. F1 auf der Schaltfläche "
            "Hilfe öffnet dieses Fenster. Auf das Fenster gezogene Dateien werden an die freien "
            "Dateifelder angehängt, und eine empfangene Datei lässt sich aus ihrem Feld in einen "
            "Ordner ziehen."),
        QStringLiteral(
            "Velmora wurde von den Velmora-Entwicklern geschrieben; diese Anleitung entstand 2026 "
            "und wurde zuletzt 2026 überarbeitet. Alle Rechte vorbehalten."),
    };
}

} // namespace

// The folder comes from a string literal macro joined at compile time, so this path is fixed when
// the program is built; it is neither looked up at run time nor checked to exist.
QString InstalledReadmePath() { return QStringLiteral(VMR_INSTALL_DOCDIR "/README.md"); }

// Checks existence only for the source README; the installed path is returned even when no file
// lies there.
QString ReadmePath()
{
    // A velmora run from its build folder is a developer's, who has the sources at hand and
    // perhaps no installation at all.
    const QString buildFolder = QStringLiteral(VMR_BUILD_DIR "/");
    // Also fixed at compile time, and used only if that file exists on this machine when the guide
    // is built.
    const QString sourceReadme = QStringLiteral(VMR_SOURCE_README);
    // applicationDirPath needs a QCoreApplication, so without one the folder stays empty, and an
    // empty string never starts with the non-empty build folder. The trailing slash on both sides
    // keeps a sibling folder from matching: /src/build-release/ does not start with /src/build/,
    // though /src/build-release does start with /src/build.
    const QString programFolder = QCoreApplication::instance()
                                      ? QCoreApplication::applicationDirPath() + u'/'
                                      : QString();
    // A plain, case-sensitive prefix test on strings that are not canonicalized here: a program in
    // any subfolder of the build folder counts, while one whose path is spelled differently does
    // not.
    if (programFolder.startsWith(buildFolder) && QFileInfo::exists(sourceReadme))
        return sourceReadme;
    // Also reached when the program runs from the build folder but the source README has been
    // removed.
    return InstalledReadmePath();
}

// Only index 1 selects German; 0, a negative index or any other number, say 2, falls back to
// English, so an index beyond the two languages still yields a full guide rather than an empty
// list.
QStringList HelpParagraphs(int languageIndex)
{
    return languageIndex == 1 ? germanGuide() : englishGuide();
}

// One text for the whole guide with CRLF line ends throughout: paragraphs are separated by a blank
// line and the text ends with a line break. For paragraphs A and B the result is A, CR LF CR LF,
// B, CR LF.
QString HelpGuide(int languageIndex)
{
    return HelpParagraphs(languageIndex).join(QStringLiteral("\r\n\r\n")) + QStringLiteral("\r\n");
}
