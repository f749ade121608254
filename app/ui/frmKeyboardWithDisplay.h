#pragma once
// The key entry dialog: a correspondent's key with its target and date (add mode),
// or the master key of the keyfile (store and fetch modes). It shows while typing
// whether the key is admissible and its checksum.
#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class KeyEntryBox;
class QPushButton;

class frmKeyboardWithDisplay : public QDialog {
    Q_OBJECT
public:
    explicit frmKeyboardWithDisplay(QWidget* parent = nullptr);

    QLabel* lblTarget;
    QLineEdit* txbTarget;
    QLabel* lblDate;
    QLineEdit* txbDate;
    QFrame* fraAddThisKey;
    QLabel* lblEntertheKey;
    KeyEntryBox* txbKey;
    QCheckBox* chkConcealChars;
    QCheckBox* chkEraseKey;
    QLabel* lblKeyLength; // how many characters the box holds, and when it is full
    QLabel* lblChecksumIs;
    QLabel* lblUseThisKey;
    QPushButton* cmdYes;
    QPushButton* cmdNo;
    QPushButton* cmdCancel;

    bool blnUseThisKey = false;
    bool blnEncryptingKeyList = false;
    bool blnDecryptingKeyList = false;
    bool blnRepeatingMasterKey = false; // store mode, asking the key a second time
    // The conceal choice for correspondents' keys; the master key always starts concealed.
    bool ConcealAddModeKey = false;
    QChar ConcealCharacter = u'*';

    // Window captions of the three modes, taken from the main window's buttons.
    QString AddKeyCaption;
    QString StoreKeysCaption;
    QString FetchKeysCaption;

    void SetLanguageDependentText();
    void txbKey_Change();
    void chkConcealChars_Click();
    void cmdYes_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Activate();
    void layOut();
    bool masterKeyMode() const { return blnEncryptingKeyList || blnDecryptingKeyList; }
    // False (after telling the user) when a box holds a character an entry cannot carry.
    bool boxesHoldUsableCharacters();
    bool boxHoldsUsableCharacters(QWidget* box, QStringView text);
    // False (after telling the user) when text holds a character no entry can carry.
    bool typedTextUsable(QStringView text);
    // False when the entry has no name, or the user does not want a second entry with
    // the name and date of one in the list.
    bool entryNameUsable();
    void showKeyLength();
};
