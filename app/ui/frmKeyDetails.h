#pragma once
// Shows the parts of the selected key list entry so the user can read a key out or
// compare its checksum with a correspondent.
#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

class frmKeyDetails : public QDialog {
    Q_OBJECT
public:
    explicit frmKeyDetails(QWidget* parent = nullptr);

    // Caption label (element 0) and value label (element 1) of each pair.
    std::array<QLabel*, 2> lblTarget;
    std::array<QLabel*, 2> lblDate;
    std::array<QLabel*, 2> lblKey;
    std::array<QLabel*, 2> lblNumChars;
    std::array<QLabel*, 2> lblChecksum;
    std::array<QLabel*, 2> lblKeyAddedOn;
    QPushButton* cmdClose;

    // The entry to show (text and added-on day); set by the caller before showing.
    QString EntryText;
    int32_t EntryDay = 0;

    void SetLanguageDependentText();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Activate();
    // Rows grow where a caption or value needs a second line (in German, or a long key).
    void layOut();
};
