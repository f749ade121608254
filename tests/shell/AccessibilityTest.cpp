// Screen readers find every field by name in both languages, clickable labels are buttons
// that keyboard and screen readers can press, and Tab visits every control in visual order.
#include "ShellTestSupport.h"

#include "ui/ClickLabel.h"
#include "ui/KeyEntryBox.h"
#include "ui/KeyWindows.h"
#include "ui/frmHelp.h"
#include "ui/frmKeyDetails.h"
#include "ui/frmKeyFrom.h"
#include "ui/frmLargeTextbox.h"
#include "ui/frmSpecifyKeyfilePath.h"
#include "ui/frmTest.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <set>

namespace {

class Accessibility : public ShellTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(startUp());
        window->cboLanguage->setCurrentIndex(GetParam());
        ASSERT_EQ(LanguageIndex, GetParam());
    }

    // The windows a screen-reader user meets, each with its own title for the messages.
    std::vector<std::pair<const char*, QWidget*>> windows()
    {
        return {{"main", window.get()},
                {"key entry", &keyFrom().keyboard()},
                {"key details", &keyDetailsWindow()},
                {"keyfile path", &keyfilePathWindow()},
                {"self-test", window->testWindow()},
                {"large text box", window->largeTextboxWindow()},
                {"help", window->helpWindow()}};
    }
};

QString describe(QAccessibleInterface* node)
{
    const QObject* o = node->object();
    return QStringLiteral("%1 (role %2)")
        .arg(o ? o->objectName() : QStringLiteral("?"))
        .arg(int(node->role()));
}

// What a screen reader says for a control: its name, else (as for a combo box on Linux,
// whose name is the item it shows) the labels it is labelled by.
QString spokenName(QAccessibleInterface* node)
{
    QStringList said{node->text(QAccessible::Name).trimmed()};
    for (const auto& [label, relation] : node->relations(QAccessible::Label))
        said << label->text(QAccessible::Name).trimmed();
    said.removeAll(QString());
    return said.join(u' ');
}

// Every editable text, combo box and list below `node` that has no name.
void collectUnnamed(QAccessibleInterface* node, QStringList& unnamed)
{
    const QAccessible::Role role = node->role();
    if (role == QAccessible::EditableText || role == QAccessible::ComboBox
        || role == QAccessible::List || node->state().editable) {
        if (spokenName(node).isEmpty())
            unnamed << describe(node);
        return; // a control's own parts (scroll bars, popup list) are named by the control
    }
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* child = node->child(i))
            collectUnnamed(child, unnamed);
}

// The controls Tab can reach in `w`: shown, enabled and taking focus by Tab. Of a group of
// options Tab stops at the chosen one; the arrow keys move between them.
std::set<QWidget*> tabbable(QWidget* w)
{
    std::set<QWidget*> result;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        const auto* option = qobject_cast<QRadioButton*>(c);
        if ((c->focusPolicy() & Qt::TabFocus) && c->isVisibleTo(w) && c->isEnabled()
            && !(option && option->autoExclusive() && !option->isChecked()))
            result.insert(c);
    }
    return result;
}

// Presses Tab from `first` until the focus comes back to it; the controls visited in turn.
std::vector<QWidget*> tabWalk(QWidget* w, QWidget* first)
{
    first->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> visited{w->focusWidget()};
    for (int step = 0; step < 100; ++step) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(w->focusWidget(), &tab);
        if (w->focusWidget() == first)
            break;
        visited.push_back(w->focusWidget());
    }
    return visited;
}

std::string names(const std::vector<QWidget*>& widgets)
{
    QStringList result;
    for (QWidget* w : widgets)
        result << (w ? w->objectName() + w->property("Index").toString()
                     : QStringLiteral("(none)"));
    return result.join(u' ').toStdString();
}

// The controls in the order the eye reads them, keeping those Tab can reach.
std::vector<QWidget*> reachableInOrder(QWidget* w, std::vector<QWidget*> visualOrder)
{
    const std::set<QWidget*> reachable = tabbable(w);
    std::erase_if(visualOrder, [&](QWidget* c) { return !reachable.count(c); });
    return visualOrder;
}

void expectTabOrder(QWidget* w, const std::vector<QWidget*>& visualOrder)
{
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    const std::vector<QWidget*> expected = reachableInOrder(w, visualOrder);
    ASSERT_FALSE(expected.empty()) << w->objectName().toStdString();
    const std::vector<QWidget*> walked = tabWalk(w, expected.front());
    EXPECT_EQ(names(walked), names(expected)) << w->objectName().toStdString();
    const std::set<QWidget*> visitedSet(walked.begin(), walked.end());
    EXPECT_EQ(visitedSet, tabbable(w))
        << "Tab misses a control in " << w->objectName().toStdString();
    w->hide();
}

} // namespace

TEST_P(Accessibility, EveryFieldComboBoxAndListHasAName)
{
    for (auto [title, w] : windows()) {
        QStringList unnamed;
        collectUnnamed(QAccessible::queryAccessibleInterface(w), unnamed);
        EXPECT_TRUE(unnamed.isEmpty()) << title << ": " << unnamed.join(", ").toStdString();
    }
}

TEST_P(Accessibility, NamesComeFromLabelsOrTheCatalogueInTheCurrentLanguage)
{
    const auto name = [](QWidget* w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
    };
    const int lang = GetParam();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(name(window->txbFile[i]), textIn(lang, 501).arg(i + 1));
    EXPECT_EQ(name(window->txbFile[0]), lang == LanguageEnglish
                                            ? "Attached file 1"
                                            : QString::fromUtf8("Angehängte Datei 1"));
    EXPECT_EQ(name(window->txbText), textIn(lang, 500));
    const auto labelledBy = [](QWidget* w) {
        QStringList labels;
        for (const auto& [label, relation] :
             QAccessible::queryAccessibleInterface(w)->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        return labels;
    };
    // The caption carries its Alt mnemonic; a screen reader hears it without the marker.
    EXPECT_EQ(labelledBy(window->cboLanguage),
              QStringList{textIn(lang, 187).remove(QLatin1Char('&'))});
    EXPECT_EQ(labelledBy(window->cboKeys), QStringList{window->lblNumKeysSpecified->text()});
    EXPECT_EQ(window->cboKeys->accessibleName(), textIn(lang, 503));
    EXPECT_EQ(name(keyfilePathWindow().txbKeyfilePath), textIn(lang, 137));
    EXPECT_EQ(name(keyFrom().keyboard().txbDate), textIn(lang, 132));
    EXPECT_EQ(name(window->helpWindow()->txbHelpScreen), textIn(lang, 504));
    EXPECT_EQ(window->lblFilesize[2]->accessibleDescription(), textIn(lang, 502).arg(3));

    // Switching the language renames what the screen reader reads.
    const int other = lang == LanguageEnglish ? LanguageGerman : LanguageEnglish;
    window->cboLanguage->setCurrentIndex(other);
    EXPECT_EQ(name(window->txbFile[2]), textIn(other, 501).arg(3));
    EXPECT_EQ(name(window->txbText), textIn(other, 500));
    EXPECT_EQ(name(keyFrom().keyboard().txbDate), textIn(other, 132));
}

// The key box is drawn by the program itself; a screen reader must still meet a text field
// named by its label, and a password field that never speaks the key while it is concealed.
TEST_P(Accessibility, TheKeyBoxReadsAsATextFieldAndAConcealedKeyIsNeverSpoken)
{
    frmKeyboardWithDisplay& k = keyFrom().keyboard();
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(k.txbKey);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::EditableText);
    EXPECT_TRUE(node->state().editable);
    EXPECT_EQ(node->text(QAccessible::Name), k.lblEntertheKey->text().remove(QLatin1Char('&')));
    EXPECT_FALSE(node->text(QAccessible::Name).isEmpty());

    k.txbKey->setText(u"CORRECT HORSE BATTERY STAPLE");
    for (bool conceal : {true, false}) {
        k.chkConcealChars->setChecked(conceal);
        k.chkConcealChars_Click();
        EXPECT_EQ(node->state().passwordEdit, conceal);
        EXPECT_EQ(node->text(QAccessible::Value).contains(QStringLiteral("HORSE")), !conceal);
    }
    k.txbKey->clear();
}

TEST_P(Accessibility, ClickableLabelsArePressableButtonsThatKeepTheirLook)
{
    const int lang = GetParam();
    struct Case {
        ClickLabel* label;
        int description;
    } cases[] = {{window->lblClipboard, 506}, {window->lblTextbox, 507}};
    for (const Case& c : cases) {
        const std::string what = c.label->objectName().toStdString();
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(c.label);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role(), QAccessible::Button) << what;
        EXPECT_EQ(node->text(QAccessible::Name), c.label->text()) << what;
        EXPECT_EQ(node->text(QAccessible::Description), textIn(lang, c.description)) << what;
        ASSERT_NE(node->actionInterface(), nullptr) << what;
        EXPECT_TRUE(node->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()))
            << what;
        EXPECT_TRUE(c.label->focusPolicy() & Qt::TabFocus) << what;
        EXPECT_FALSE(c.label->autoFillBackground()) << what;
        EXPECT_EQ(c.label->frameShape(), QFrame::NoFrame) << what;

        // Pressed by a screen reader, by Space, by Enter and by the keypad's Enter; not by Ctrl+Space.
        int clicks = 0;
        const auto counter = QObject::connect(c.label, &ClickLabel::clicked,
                                              [&clicks] { ++clicks; });
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        for (auto [key, modifiers] : {std::pair{Qt::Key_Space, Qt::NoModifier},
                                      {Qt::Key_Return, Qt::NoModifier},
                                      {Qt::Key_Enter, Qt::KeypadModifier},
                                      {Qt::Key_Space, Qt::ControlModifier}}) {
            QKeyEvent press(QEvent::KeyPress, key, modifiers);
            QApplication::sendEvent(c.label, &press);
        }
        QObject::disconnect(counter);
        EXPECT_EQ(clicks, 4) << what;
    }

    // Every label in every window that acts on a click offers the press action.
    for (auto [title, w] : windows())
        for (ClickLabel* label : w->findChildren<ClickLabel*>())
            if (label->isPressable()) {
                QAccessibleActionInterface* action =
                    QAccessible::queryAccessibleInterface(label)->actionInterface();
                ASSERT_NE(action, nullptr) << title;
                EXPECT_TRUE(
                    action->actionNames().contains(QAccessibleActionInterface::pressAction()))
                    << title;
            }
}

TEST_P(Accessibility, PressingTheClipboardLabelFromTheKeyboardRefreshesItsCount)
{
    window->lblClipboard->setText(QString());
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(window->lblClipboard, &space);
    EXPECT_FALSE(window->lblClipboard->text().isEmpty());
}

TEST_P(Accessibility, TabVisitsEveryControlOfTheMainWindowInVisualOrder)
{
    frmMain& m = *window;
    std::vector<QWidget*> order{m.optEncrypt,
                                m.optDecrypt,
                                m.txbText,
                                m.cmdClearTextbox,
                                m.cmdCopyFromClipboard,
                                m.cmdLoadSaveTextbox[0],
                                m.cmdLoadSaveTextbox[1],
                                m.cmdEnlargeTextbox,
                                m.lblTextbox,
                                m.lblClipboard};
    for (int i = 0; i < 3; ++i)
        order.insert(order.end(), {m.txbFile[i], m.cmdAppendSaveFile[i], m.cmdClearFile[i]});
    order.insert(order.end(), {m.cboKeys, m.cmdAddKey, m.cmdKeyDetails, m.cmdDeleteKeyShown,
                               m.cmdUndoLastDeletion, m.cmdKeylistHideShow, m.cmdDecryptStoredKeys,
                               m.cmdEncryptStoredKeys, m.cmdSpecifyKeyfilePath, m.cmdEncryptMessage,
                               m.cmdDecryptMessage, m.cboLanguage, m.cmdHelp, m.cmdQuit});
    // With a file in a slot its clear button is reachable too.
    m.cmdClearFile[1]->setEnabled(true);
    m.cmdClearFile[1]->show();
    expectTabOrder(&m, order);
}

TEST_P(Accessibility, TabVisitsEveryControlOfTheOtherWindowsInVisualOrder)
{
    frmKeyboardWithDisplay& k = keyFrom().keyboard();
    expectTabOrder(&k, {k.txbTarget, k.txbDate, k.txbKey, k.chkConcealChars, k.chkEraseKey,
                        k.cmdYes, k.cmdNo, k.cmdCancel});
    frmSpecifyKeyfilePath& p = keyfilePathWindow();
    expectTabOrder(&p, {p.txbKeyfilePath, p.cmdChangeKFP, p.cmdClose});
    frmKeyDetails& d = keyDetailsWindow();
    expectTabOrder(&d, {d.cmdClose});
    frmTest& t = *window->testWindow();
    expectTabOrder(&t, {t.cmdStartStop, t.chkRunWithoutPause, t.cmdClose, t.txbTestText});
    frmLargeTextbox& l = *window->largeTextboxWindow();
    expectTabOrder(&l, {l.txbText, l.cmdCopyToClipboard, l.cmdClose});
    frmHelp& h = *window->helpWindow();
    expectTabOrder(&h, {h.txbHelpScreen, h.cmdClose});
}

INSTANTIATE_TEST_SUITE_P(EnglishAndGerman, Accessibility,
                         ::testing::Values(int(LanguageEnglish), int(LanguageGerman)),
                         [](const auto& info) {
                             return info.param == LanguageEnglish ? "EN" : "DE";
                         });
