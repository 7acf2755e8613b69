#include "TestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "Database.h"
#include "Desktop.h"
#include "Settings.h"

namespace testsupport {

namespace {
QList<int> g_pending;
}

QList<MsgRecord> &messages()
{
    static QList<MsgRecord> list;
    return list;
}

void answerNext(QList<int> answers) { g_pending = std::move(answers); }

void initHeadless()
{
    Settings::instance().useMemoryOnly();
    Settings::instance().setOpenPdfAfterPrint(false);
    setMsgAnswerer([](const MsgRecord &m) {
        messages().append(m);
        if (!g_pending.isEmpty())
            return g_pending.takeFirst();
        const int buttons = m.style & 7;
        return (buttons == vb::YesNo || buttons == vb::YesNoCancel) ? int(vb::Yes) : int(vb::OK);
    });
    setInputAnswerer([](const QString &) { return QString(); });
    setFileOpener([](const QString &) { return true; });
}

void DataFolderTest::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    Database::closeAll();
    Settings::instance().setDataFolder(m_dir->path());
    Database::setFolder(m_dir->path());
    Database::createAll();
    messages().clear();
    g_pending.clear();
}

void DataFolderTest::TearDown()
{
    pump();
    Database::closeAll();
    m_dir.reset();
}

void pump()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace testsupport
