/*
 * Works one record set on the notes, which the note windows share. apriDatabase must come before
 * apriRecordset, and both before nuovo; riapri alone checks for a closed set. Several methods move
 * the set's current record, so the order of steps within them matters.
 */
#include "Postit.h"

#include <QDate>

#include "frmPost.h"

namespace {

const QString sorgentePostit = QStringLiteral("select * from Postit order by Codice");

} // namespace

void programma::ArchivioPostit::apriDatabase()
{
    m_db = Database::open(QStringLiteral("Postit.mdb"));
}

void programma::ArchivioPostit::apriRecordset()
{
    m_rs = m_db->openRecordset(sorgentePostit, RecordsetType::Dynaset);
}

void programma::ArchivioPostit::chiudi()
{
    for (frmPost *w : frmPost::aperte())
        w->Chiudi();
    rilascia();
}

void programma::ArchivioPostit::rilascia()
{
    m_rs.reset();
    m_db.reset();
}

int programma::ArchivioPostit::prossimoCodice()
{
    // The query's order by Codice puts the highest number last: codes 1, 2 and 5 give 6. The
    // shared record set stays on that last record.
    if (m_rs->recordCount() == 0)
        return 1;
    m_rs->moveLast();
    return m_rs->value(QStringLiteral("Codice")).toInt() + 1;
}

void programma::ArchivioPostit::nuovo()
{
    // Taken before addNew, because finding the number moves the shared record set.
    const int codice = prossimoCodice();
    auto *w = new frmPost(m_rs, m_finestra);
    try {
        m_rs->addNew();
        m_rs->setValue(QStringLiteral("Codice"), codice);
        m_rs->setValue(QStringLiteral("pTop"), postit::defaultTop);
        m_rs->setValue(QStringLiteral("pLeft"), postit::defaultLeft);
        m_rs->setValue(QStringLiteral("pHeight"), postit::defaultHeight);
        m_rs->setValue(QStringLiteral("pWidth"), postit::defaultWidth);
        m_rs->setValue(QStringLiteral("created"), QDate::currentDate());
        m_rs->setValue(QStringLiteral("Status"), QStringLiteral("S"));
        m_rs->setValue(QStringLiteral("Colore"), postit::lightYellow);
        m_rs->update();
    } catch (...) {
        // The failure may come from addNew itself, so a pending record is cancelled only if there
        // is one. The window, not yet launched, is deleted and the error goes on to the caller.
        if (m_rs->editMode() != EditMode::None)
            m_rs->cancelUpdate();
        delete w;
        throw;
    }
    // Launched only after update, so that the window can find its record by number.
    w->Lancia(codice);
}

void programma::ArchivioPostit::riapri()
{
    // The archive already closed (the program ending): no note to show.
    if (!m_rs)
        return;
    m_rs->requery();
    for (frmPost *w : frmPost::aperte())
        w->Chiudi();
    if (m_rs->recordCount() == 0)
        return;
    // A note that kept its window (its text not stored yet) is not opened twice.
    QList<int> aperte;
    for (frmPost *w : frmPost::aperte())
        aperte.append(w->codice());
    QList<int> daAprire;
    // Status is compared in upper case, so a stored "s" reopens its note too.
    for (m_rs->moveFirst(); !m_rs->eof(); m_rs->moveNext())
        if (m_rs->value(QStringLiteral("Status")).toString().toUpper() == QLatin1String("S") &&
            !aperte.contains(m_rs->value(QStringLiteral("Codice")).toInt()))
            daAprire.append(m_rs->value(QStringLiteral("Codice")).toInt());
    // Each window finds its own record, so the walk is done first.
    for (int codice : daAprire)
        (new frmPost(m_rs, m_finestra))->Lancia(codice);
}
