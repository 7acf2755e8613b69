// A plain Qt program's start, the least a log-in needs: one SQLite file of
// the data folder opened and its structure read, a dialog with a password
// box shown; it ends as soon as the dialog is painted.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

class FineAlDialogo : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            QTimer::singleShot(0, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        return QObject::eventFilter(o, e);
    }
};

} // namespace

// argv[1]: the data folder.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    // The benchmarks' own archive: every folder they use has it, while the
    // other archives are made only once a log-in is accepted.
    const QByteArray file = QFile::encodeName(QDir(QString::fromLocal8Bit(argv[1])).filePath("Pratiche.db"));
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 3;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr);
    const bool letto = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    if (!letto)
        return 4;

    QDialog dialogo;
    dialogo.setWindowTitle(QStringLiteral("Accesso"));
    auto *form = new QFormLayout(&dialogo);
    auto *password = new QLineEdit(&dialogo);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password"), password);
    form->addRow(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo));
    dialogo.installEventFilter(new FineAlDialogo(&dialogo));
    dialogo.show();
    const int esito = app.exec();
    sqlite3_close(db);
    return esito;
}
