// The yardstick of velmora's start-up: a plain Qt Widgets window with the same kinds and
// about the same number of controls as velmora's main window, and nothing else.
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Makes one push button per caption, in the given order, parented to the window, and returns the
// row; the caller's addLayout then takes ownership of that row.
QHBoxLayout* buttonRow(QWidget* parent, std::initializer_list<const char*> captions)
{
    auto* row = new QHBoxLayout;
    for (const char* caption : captions)
        row->addWidget(new QPushButton(QString::fromLatin1(caption), parent));
    return row;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Plain Qt window 1.0"));
    // Every widget below gets the window as parent and every row is added to this layout, so all
    // of them are deleted with the window.
    auto* outer = new QVBoxLayout(&window);

    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(new QRadioButton(QStringLiteral("Encrypt"), &window));
    modeRow->addWidget(new QRadioButton(QStringLiteral("Decrypt"), &window));
    // The stretch pushes the language label and its box to the right edge.
    modeRow->addStretch(1);
    modeRow->addWidget(new QLabel(QStringLiteral("Language"), &window));
    auto* language = new QComboBox(&window);
    language->addItems({QStringLiteral("English"), QStringLiteral("Deutsch")});
    modeRow->addWidget(language);
    outer->addLayout(modeRow);

    auto* textRow = new QHBoxLayout;
    auto* text = new QPlainTextEdit(&window);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setMinimumHeight(220);
    // A stretch factor of 1 gives the text box all spare width beside the tool buttons, and the
    // row's own factor of 1 below gives it the spare height.
    textRow->addWidget(text, 1);
    auto* tools = new QVBoxLayout;
    for (const char* caption : {"Clear", "Paste", "Load", "Save", "Enlarge"})
        tools->addWidget(new QPushButton(QString::fromLatin1(caption), &window));
    tools->addStretch(1);
    textRow->addLayout(tools);
    outer->addLayout(textRow, 1);

    auto* statusRow = new QHBoxLayout;
    // Equal stretch factors share the row's width evenly among the three labels.
    for (const char* caption : {"Text: 0 characters", "Clipboard: empty", "No keys"})
        statusRow->addWidget(new QLabel(QString::fromLatin1(caption), &window), 1);
    outer->addLayout(statusRow);

    // Three rows of four cells each: a read-only file name, an attach button, an empty label and a
    // remove button.
    auto* slotGrid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        auto* name = new QLineEdit(&window);
        name->setReadOnly(true);
        slotGrid->addWidget(name, i, 0);
        slotGrid->addWidget(new QPushButton(QStringLiteral("Attach file"), &window), i, 1);
        slotGrid->addWidget(new QLabel(&window), i, 2);
        slotGrid->addWidget(new QPushButton(QStringLiteral("X"), &window), i, 3);
    }
    outer->addLayout(slotGrid);

    auto* keys = new QComboBox(&window);
    keys->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Sizes the box for about 30 characters even while it holds no items.
    keys->setMinimumContentsLength(30);
    outer->addWidget(keys);
    outer->addLayout(buttonRow(&window, {"Add", "Details", "Delete", "Undo", "Hide"}));
    outer->addLayout(buttonRow(&window, {"Get keys", "Store keys", "Keyfile"}));
    outer->addWidget(new QPushButton(QStringLiteral("Encrypt message"), &window));
    outer->addWidget(new QPushButton(QStringLiteral("Decrypt message"), &window));
    outer->addLayout(buttonRow(&window, {"Help", "Quit"}));

    // A one-second timer with nothing connected keeps a running timer in the event loop alongside
    // the window.
    QTimer clock;
    clock.setInterval(1000);
    clock.start();
    // exec runs the event loop until it quits, which Qt does by default once the last window is
    // closed.
    window.show();
    return app.exec();
}
