// velmora: encrypted e-mail through any mail program.
// Replaced by the application shell; this entry point only proves the build.
#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return 0;
}
