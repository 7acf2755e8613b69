#include "Postit.h"

#include <QColorDialog>
#include <QDate>
#include <QPointer>

#include "frmPost.h"

DatabasePtr gDbPostit;
std::unique_ptr<Recordset> gRsPostit;

namespace {

const QString sorgentePostit = QStringLiteral("select * from Postit order by Codice");

ColorPicker &picker()
{
    static ColorPicker p;
    return p;
}

QPointer<QWidget> &finestraPostit()
{
    static QPointer<QWidget> owner;
    return owner;
}

} // namespace

void apriDatabasePostit()
{
    gDbPostit = Database::open(QStringLiteral("Postit.mdb"));
}

void apriRecordsetPostit()
{
    gRsPostit = gDbPostit->openRecordset(sorgentePostit, RecordsetType::Dynaset);
}

void chiudiPostit()
{
    for (frmPost *w : frmPost::aperte())
        w->Chiudi();
    gRsPostit.reset();
    gDbPostit.reset();
}

void setFinestraPostit(QWidget *owner)
{
    finestraPostit() = owner;
}

int prossimoCodicePostit()
{
    if (gRsPostit->recordCount() == 0)
        return 1;
    gRsPostit->moveLast();
    return gRsPostit->value(QStringLiteral("Codice")).toInt() + 1;
}

void NuovoPostit()
{
    const int codice = prossimoCodicePostit();
    auto *w = new frmPost(finestraPostit());
    try {
        gRsPostit->addNew();
        gRsPostit->setValue(QStringLiteral("Codice"), codice);
        gRsPostit->setValue(QStringLiteral("pTop"), postit::defaultTop);
        gRsPostit->setValue(QStringLiteral("pLeft"), postit::defaultLeft);
        gRsPostit->setValue(QStringLiteral("pHeight"), postit::defaultHeight);
        gRsPostit->setValue(QStringLiteral("pWidth"), postit::defaultWidth);
        gRsPostit->setValue(QStringLiteral("created"), QDate::currentDate());
        gRsPostit->setValue(QStringLiteral("Status"), QStringLiteral("S"));
        gRsPostit->setValue(QStringLiteral("Colore"), postit::lightYellow);
        gRsPostit->update();
    } catch (...) {
        if (gRsPostit->editMode() != EditMode::None)
            gRsPostit->cancelUpdate();
        delete w;
        throw;
    }
    w->Lancia(codice);
}

void RiapriPostit()
{
    gRsPostit->requery();
    for (frmPost *w : frmPost::aperte())
        w->Chiudi();
    if (gRsPostit->recordCount() == 0)
        return;
    QList<int> daAprire;
    for (gRsPostit->moveFirst(); !gRsPostit->eof(); gRsPostit->moveNext())
        if (gRsPostit->value(QStringLiteral("Status")).toString().toUpper() == QLatin1String("S"))
            daAprire.append(gRsPostit->value(QStringLiteral("Codice")).toInt());
    // Each window finds its own record, so the walk is done first.
    for (int codice : daAprire)
        (new frmPost(finestraPostit()))->Lancia(codice);
}

int noteAperte()
{
    return int(frmPost::aperte().size());
}

QColor coloreDaNumero(qint64 number)
{
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

qint64 numeroDaColore(const QColor &c)
{
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}

void setColorPicker(ColorPicker p)
{
    picker() = std::move(p);
}

std::optional<QColor> scegliColore(const QColor &current, QWidget *parent)
{
    if (picker())
        return picker()(current, parent);
    const QColor c = QColorDialog::getColor(current, parent);
    if (!c.isValid())
        return std::nullopt;
    return c;
}
