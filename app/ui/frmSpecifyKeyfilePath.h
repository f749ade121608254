/*
 * Showing the dialog refreshes the path and its keyfile state; Change may copy the keyfile and
 * delete the old one; Close, Escape and the close box each save the parameters and hide the
 * dialog.
 */
#pragma once
// Shows where the keyfile lives and lets the user move it elsewhere.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmSpecifyKeyfilePath : public QDialog {
    Q_OBJECT
public:
    explicit frmSpecifyKeyfilePath(QWidget* parent = nullptr);

    QLabel* lblThePathTo;
    QLineEdit* txbKeyfilePath;
    QLabel* lblGetStoreOps;
    QLabel* lblThereIs;
    QPushButton* cmdChangeKFP;
    QPushButton* cmdClose;

    void SetLanguageDependentText();
    void ShowKeyfilePathState();
    void cmdChangeKFP_Click();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};
