#pragma once
// The large text box: the main text box's text in a big resizable window, with a
// copy-to-clipboard button. Shown modally; its text goes back to the main window on close.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class frmMain;

class frmLargeTextbox : public QDialog {
    Q_OBJECT
public:
    explicit frmLargeTextbox(frmMain* main);

    QPlainTextEdit* txbText;
    QPushButton* cmdCopyToClipboard;
    QPushButton* cmdClose;

    void cmdCopyToClipboard_Click();
    void cmdClose_Click();
    // Caption and width of the copy button follow the selection and the language.
    void UpdateCopyButton();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Form_Activate();
    void layoutControls();
    void returnText();
    frmMain* main_;
};
