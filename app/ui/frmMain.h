#pragma once
// The main window: mode options, text box, the three file slots, message buttons,
// key box and key buttons, language box, status labels, Help and Quit.
// Its controls and state are public: the message commands (frmMain_messages.cpp),
// the key commands (frmMain_keys.cpp) and the other windows work on them directly.
#include "crypt/MessageBuffers.h"
#include "keys/KeyListEntry.h"
#include "platform/CommonDialog.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class ClickLabel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class frmHelp;
class frmLargeTextbox;
class frmTest;

class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // ---- controls (object names equal the member names; array elements share the
    //      array's name and carry their element number in the "Index" property) ----
    QRadioButton* optEncrypt;
    QRadioButton* optDecrypt;

    QPlainTextEdit* txbText;  // read-only = "locked"
    ClickLabel* lblTextbox;   // text-box size; click opens the self-test
    ClickLabel* lblClipboard; // clipboard size; click refreshes it
    QLabel* lblNumKeysSpecified;
    QPushButton* cmdClearTextbox;
    QPushButton* cmdCopyFromClipboard;
    std::array<QPushButton*, 2> cmdLoadSaveTextbox; // 0 load, 1 save
    QPushButton* cmdEnlargeTextbox;

    // The three attached-file slots.
    std::array<QLineEdit*, 3> txbFile;
    std::array<QPushButton*, 3> cmdAppendSaveFile;
    std::array<QLabel*, 3> lblFilesize;
    std::array<QPushButton*, 3> cmdClearFile;
    std::array<QLabel*, 3> lblSaved;

    QPushButton* cmdEncryptMessage;
    QPushButton* cmdDecryptMessage;

    QComboBox* cboKeys; // entry text; item data (Qt::UserRole) = added-on day (JDN)
    QPushButton* cmdAddKey;
    QPushButton* cmdKeyDetails;
    QPushButton* cmdDeleteKeyShown;
    QPushButton* cmdUndoLastDeletion;
    QPushButton* cmdKeylistHideShow;
    QPushButton* cmdDecryptStoredKeys;
    QPushButton* cmdEncryptStoredKeys;
    QPushButton* cmdSpecifyKeyfilePath;

    ClickLabel* lblLanguage; // double-click toggles the language
    QComboBox* cboLanguage;  // item data = language index
    QPushButton* cmdHelp;
    QPushButton* cmdQuit;

    QTimer* Clock; // 1000 ms status refresh
    CommonDialog CommonDialog1;

    // ---- state ----
    bool blnStartupCompleted = false;
    bool blnKeyListNotStored = false;
    // The key list as the keyfile holds it after the last store or fetch, and whether the
    // keyfile path changed since: an undo compares against them, so it never hides a change.
    std::vector<ListEntry> StoredKeyList;
    bool blnKeyfilePathChanged = false;
    bool blnKeyfilePathShown = false;
    bool blnEncrypt = true;
    QString strStoredKeysFile;  // full path of the keyfile
    QString ParametersFilePath; // full path of vmr.usr
    int16_t PreviousLanguageIndex = -1;
    int16_t HiddenKeyIndex = -1; // the key selected when the keys were hidden

    // Per mode: 0 encrypt, 1 decrypt.
    std::array<QString, 2> SavedText;
    std::array<std::array<QString, 2>, 3> SlotFileNames;    // [slot][mode]
    std::array<std::array<QString, 2>, 3> SlotSizeCaptions; // [slot][mode]
    QString LastSaveError;
    QString ArmourOnClipboard; // the armour the last encryption put on the clipboard

    std::array<bool, 3> SlotSaved{}; // decrypt mode: the slot's file has been saved
    // The strings a message passes through (MessageWorkBuffer, EnvelopeText, ArmouredText,
    // ...), handed to the message codec, the self-test and the keyfile commands.
    MessageBuffers buffers;

    // Where the keyfile of an earlier release was kept.
    static const QString DefaultLegacyKeyfilePath;
    QString LegacyKeyfilePath = DefaultLegacyKeyfilePath;
    // Folder of the catalogue; empty = beside the program, else the installed one.
    QString CatalogueFolder;
    // How start-up obtains the work buffer and how the cipher library is taken up and
    // released (replaceable, so failures can be shown).
    std::function<QByteArray(qsizetype)> AllocateWorkBuffer = [](qsizetype n) {
        return QByteArray(n, '\0');
    };
    std::function<int32_t()> InitCipherLibrary;
    // Binds every function of every outside library; throws OutsideLibraryError.
    std::function<void()> BindOutsideLibraries;
    std::function<int32_t()> ReleaseCipherLibrary;
    static QString ProgramVersion();

    // The help and large text box windows (created on first use, kept loaded).
    frmHelp* helpWindow();
    frmLargeTextbox* largeTextboxWindow();
    // The self-test window (created on first use; its blnTest tells whether a test runs).
    frmTest* testWindow();

    // ---- start-up and shutdown ----
    // The whole start-up sequence; false when a fatal failure ended it.
    bool Form_Load();
    bool LoadCatalogue();
    bool BindLibraries();
    void SelectInitialMode();
    bool InitializeMainWindow();
    bool ReadParametersFile();
    void InitKeyfilePath();
    void WriteParametersFile();
    void cmdQuit_Click();

    // ---- language ----
    void SetLanguageDependentText();
    void cboLanguage_Click();
    void lblLanguage_DblClick();
    // Names and descriptions screen readers read where no visible label gives them.
    void SetAccessibleTexts();

    // ---- text box tools and status labels ----
    void cmdClearTextbox_Click();
    void cmdLoadSaveTextbox_Click(int index);
    void cmdEnlargeTextbox_Click();
    void UpdateTextboxLabel();
    void UpdateClipboardLabel();
    // The clipboard's text, read once for the label and handed to the command that needs
    // it, so a large clipboard text is neither read twice nor kept after the command.
    QString ReadClipboardAndUpdateLabel();
    void ShowErrorMessage(int errorNumber, const QString& errorText,
                          const QString& outOfMemoryText);
    void Clock_Timer();
    void cmdHelp_Click();

    // ---- key commands (frmMain_keys.cpp) ----
    void cmdEncryptStoredKeys_Click(); // also the store offered by Quit
    void cmdDecryptStoredKeys_Click(); // also the start-up fetch
    void cmdAddKey_Click();
    void cmdKeyDetails_Click();
    void cmdDeleteKeyShown_Click();
    void cmdUndoLastDeletion_Click();
    void cmdKeylistHideShow_Click();
    // True while "Hide keys" keeps the key list out of sight.
    bool KeysHidden() const;
    // Says that the keys are hidden and how to show them.
    void TellKeysHidden(const QString& title);
    void cmdSpecifyKeyfilePath_Click();
    void cboKeys_Click();
    void ShowKeyCount();
    void ClearKeyEntry(
        bool
            erase); // empties the key box and forgets its checksum; erase also forgets the master key
    // After a store or fetch: the list is what the keyfile holds.
    void KeyListMatchesKeyfile(const std::vector<ListEntry>& entries);
    // Start-up hooks of the key work: reset the key-entry settings (remembered keys,
    // key lengths 16/64, dialog flags and tick boxes) and set up the deletion store.
    void ResetKeyEntrySettings();
    void InitKeyUndoList();
    // Captions of the key windows (key entry, key details, keyfile location).
    void SetKeyWindowsLanguageDependentText();

    // ---- message commands (frmMain_messages.cpp) ----
    void optEncrypt_Click();
    void optDecrypt_Click();
    // Keeps the shown mode's text, file names and sizes and shows those of the other mode.
    void SwapModeContents(int leaving, int entering);
    void cmdEncryptMessage_Click();
    void cmdDecryptMessage_Click();
    void cmdAppendSaveFile_Click(int index);
    void cmdClearFile_Click(int index);
    void cmdCopyFromClipboard_Click();
    void lblClipboard_Click();
    void lblTextbox_Click();
    // Captions of the self-test window.
    void SetMessageWindowsLanguageDependentText();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void placeModeOptions();
    void connectHandlers();

    bool cipherLibraryInitialised_ = false;
    frmHelp* help_ = nullptr;
    frmLargeTextbox* largeTextbox_ = nullptr;
    frmTest* test_ = nullptr;
};

// The one main window of the program (created by main or by a test).
frmMain* mainWindow();
