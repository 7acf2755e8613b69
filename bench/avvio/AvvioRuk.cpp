// Ruk's own start, ended as soon as its log-in window is painted: the
// program's main() with the same libraries as the program, timed from the
// outside against a plain dialog's start (AvvioPiano.cpp, AvvioBench.cpp).
#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class FineAlLogin : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            const QWidget *w = static_cast<QWidget *>(o)->window();
            if (w && w->inherits("frmLogin"))
                // once this paint is done and on screen
                QTimer::singleShot(0, [] {
                    std::fflush(nullptr);
                    std::_Exit(0);
                });
        }
        return false;
    }
};

void installa()
{
    qApp->installEventFilter(new FineAlLogin(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installa)

#define main mainDiRuk
#include "../../app/main.cpp"
#undef main

int main(int argc, char **argv)
{
    return mainDiRuk(argc, argv);
}
