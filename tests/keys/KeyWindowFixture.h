#pragma once
// A main window on the offscreen platform with a scripted desktop, its keyfile and
// parameters file in a fresh folder, and helpers that answer the key entry dialog.
#include "keys/CB_Man.h"
#include "platform/ScriptedDesktop.h"
#include "text/ProgramText.h"
#include "ui/ComboDropDown.h"
#include "ui/KeyEntryBox.h"
#include "ui/frmKeyFrom.h"
#include "ui/frmKeyboardWithDisplay.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include <sys/stat.h>

// Readable failure output for the Qt values the tests compare.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const ListEntry& e, std::ostream* os)
{
    *os << '{' << e.text.toStdString() << ", " << e.day << '}';
}

inline const QString CrLf = QStringLiteral("\r\n");

class KeyWindowTest : public ::testing::Test {
protected:
    ScriptedDesktop desk;
    QTemporaryDir dir;
    std::unique_ptr<frmMain> main;
    std::vector<QString> prefills; // what the key box held when each key dialog opened

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        main = std::make_unique<frmMain>();
        main->ParametersFilePath = dir.filePath("vmr.usr");
        main->strStoredKeysFile = dir.filePath("vmr.dat");
        main->blnKeyfilePathShown = true;
        main->optEncrypt->setChecked(true);
        main->ResetKeyEntrySettings();
        main->InitKeyUndoList();
        main->SetLanguageDependentText();
        main->show();
    }

    void TearDown() override
    {
        SetStartupCompletedSource(nullptr); // start-up may have pointed it at the window
        main.reset();
    }

    frmKeyboardWithDisplay& keyboard() { return keyFrom().keyboard(); }

    // The next key dialog: key typed (replacing what was there), erase tick, then Yes.
    void answerKey(const QString& key, bool erase = false, const QString& target = {},
                   const QString& date = {})
    {
        desk.modalActions.push_back([=, this](QDialog& d) {
            auto& k = dynamic_cast<frmKeyboardWithDisplay&>(d);
            prefills.push_back(k.txbKey->text());
            k.txbKey->setText(key);
            if (!target.isNull())
                k.txbTarget->setText(target);
            if (!date.isNull())
                k.txbDate->setText(date);
            k.chkEraseKey->setChecked(erase);
            k.cmdYes->click();
            return 1;
        });
    }

    // The master key for storing, and again for the second prompt where there is one
    // (the caller drops the answer left over when there is none).
    void answerMasterKeyToStore(const QString& key, bool erase = false)
    {
        answerKey(key, erase);
        answerKey(key, erase);
    }

    // The next key dialog is left with Cancel.
    void cancelKey(bool erase = false)
    {
        desk.modalActions.push_back([=, this](QDialog& d) {
            auto& k = dynamic_cast<frmKeyboardWithDisplay&>(d);
            prefills.push_back(k.txbKey->text());
            k.chkEraseKey->setChecked(erase);
            k.reject();
            return 0;
        });
    }

    void setList(const std::vector<ListEntry>& entries, int selected = -1)
    {
        ComboDropDown list(*main->cboKeys);
        list.clear();
        for (const ListEntry& e : entries)
            list.append(e);
        list.setListIndex(selected);
    }

    std::vector<ListEntry> list() const { return ComboDropDown(*main->cboKeys).entries(); }

    QByteArray fileBytes(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void expectShown(size_t i, const QString& text, MsgIcon icon, MsgButtons buttons,
                     const QString& title)
    {
        ASSERT_LT(i, desk.shown.size());
        EXPECT_EQ(desk.shown[i].text, text);
        EXPECT_EQ(desk.shown[i].icon, icon);
        EXPECT_EQ(desk.shown[i].buttons, buttons);
        EXPECT_EQ(desk.shown[i].title, title);
    }

    static QString title(const QPushButton* b) { return b->text().replace("&&", GetText(99)); }
};

// The permission bits of a file.
inline unsigned fileMode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

inline const QString MasterKey = QStringLiteral("master key of sixteen");
