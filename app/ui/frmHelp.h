#pragma once
// The help window: the user guide in the current language, modeless and resizable,
// kept loaded once opened.
#include <QDialog>

#include <array>
#include <utility>
#include <vector>

class QPlainTextEdit;
class QPushButton;
class frmMain;

class frmHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmHelp(frmMain* main);

    QPlainTextEdit* txbHelpScreen;
    QPushButton* cmdClose;

    // The guide of the current language into the text box.
    void SetHelpScreen();
    // Whether the guide names the README at this position; a click (or Enter) there opens it.
    bool IsReadmeAt(int position) const;
    void OpenReadme();
    void cmdClose_Click();

    int MinimumWidth;  // twips
    int MinimumHeight; // twips
    bool placed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Activate();
    void layoutControls();
    frmMain* main_;
    std::array<QString, 2> helpText_;
    std::vector<std::pair<int, int>> readmeSpans_; // start and end of each README path
};
