/*
 * Holds the fixed table of the certificate's labels and the work on it that needs no window:
 * stored places, drag arithmetic and captions. Lists of places and captions run parallel to
 * etichette() and are matched by index, so its order binds the callers too. leggiPosizioni and
 * salva share the first row of a layout table, either of them creating it when there is none, and
 * report trouble as DbError.
 */
#include "LayoutCertificato.h"

#include <cmath>

#include "Database.h"
#include "Format.h"
#include "Generale.h"
#include "Importo.h"

namespace layout {

const QList<Etichetta> &etichette()
{
    // The numbers after the field names are box, left, top, width and height: Label2 shows box 0
    // at left 1560 and top 960. Each box from 0 to 22 appears once, but not in label order; Label1
    // shows box 21.
    static const QList<Etichetta> e = {
        {2, "UfficioX", "UfficioY", 0, 1560, 960, 2745, 255, false},
        {1, "TargaX", "TargaY", 21, 540, 1860, 1365, 255, false},
        {3, "FormalitaX", "FormalitaY", 1, 2010, 1860, 6345, 255, false},
        {4, "CodiceX", "CodiceY", 2, 9720, 1860, 1365, 255, true},
        {5, "CognomeX", "CognomeY", 3, 510, 2730, 7725, 255, false},
        {6, "TipoX", "TipoY", 5, 9720, 2730, 1365, 255, true},
        {7, "NomeX", "NomeY", 4, 480, 3210, 7515, 255, false},
        {8, "SessoX", "SessoY", 6, 9720, 3210, 1365, 255, true},
        {9, "CodiceFiscx", "CodiceFiscY", 7, 480, 3690, 1905, 255, false},
        {10, "ComuneNascitaX", "ComuneNascitaY", 8, 3240, 3690, 4815, 255, false},
        {11, "ProvNascitaX", "ProvNascitaY", 10, 9120, 3690, 495, 255, true},
        {12, "DataNascitaX", "DataNascitaY", 9, 9780, 3690, 1305, 255, true},
        {13, "IndirizzoX", "IndirizzoY", 11, 480, 4200, 7455, 255, false},
        {14, "CivicoX", "CivicoY", 12, 9690, 4200, 1365, 255, true},
        {15, "CapX", "CapY", 13, 480, 4680, 945, 255, false},
        {16, "ResidenzaX", "ResidenzaY", 14, 1740, 4680, 3615, 255, false},
        {17, "FrazioneX", "FrazioneY", 15, 5520, 4680, 3525, 255, false},
        {18, "ProvFrazioneX", "ProvFrazioneY", 16, 9300, 4680, 555, 255, true},
        {19, "FavoreX", "FavoreY", 17, 9960, 4680, 1365, 255, true},
        {20, "CertificatoX", "CertificatoY", 18, 5520, 5100, 1905, 255, false},
        {21, "PrezzoX", "PrezzoY", 19, 4410, 5370, 1905, 255, true},
        {22, "AcquirenteX", "AcquirenteY", 20, 1110, 6060, 8865, 945, false},
        {23, "ParteX", "ParteY", 22, 600, 9210, 7515, 975, false},
    };
    return e;
}

QList<Posizione> posizioniDisegno()
{
    QList<Posizione> p;
    // Etichetta lists left before top, Posizione top before left, hence the exchange.
    for (const Etichetta &e : etichette())
        p << Posizione{e.top, e.left};
    return p;
}

namespace {

// A stored number read back through its text, as whole twips.
int numero(const QVariant &v, const char *campo)
{
    bool ok = false;
    // A comma is taken as the decimal point: "1560,4" gives 1560 and "1560,5" gives 1561. Null or
    // text that is no number throws with the field's name instead of sending the label to 0.
    const double d = CStr(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (isNull(v) || !ok)
        throw DbError(
            QStringLiteral("Il campo %1 della posizione non contiene un numero").arg(QLatin1String(campo)));
    return int(std::lround(d));
}

} // namespace

QList<Posizione> leggiPosizioni(const QString &tabella)
{
    auto db = Database::open(QStringLiteral("Coordinate.mdb"));
    auto rs = db->openRecordset(QStringLiteral("select * from [%1]").arg(tabella));
    if (rs->eof()) {
        // A new data folder: the designed places make the first layout.
        Database::Transaction t(*db);
        rs->addNew();
        const QList<Posizione> disegno = posizioniDisegno();
        for (int i = 0; i < etichette().size(); ++i) {
            rs->setValue(QString::fromLatin1(etichette()[i].campoX), double(disegno[i].top));
            rs->setValue(QString::fromLatin1(etichette()[i].campoY), double(disegno[i].left));
        }
        rs->update();
        t.commit();
        // Returned without reading back: the designed places are whole twips, which a Double holds
        // exactly.
        return disegno;
    }
    rs->moveFirst();
    QList<Posizione> p;
    // campoX goes to top and campoY to left, as in salva; changing one side alone would swap the
    // coordinates of layouts already stored.
    for (const Etichetta &e : etichette())
        p << Posizione{numero(rs->value(QString::fromLatin1(e.campoX)), e.campoX),
                       numero(rs->value(QString::fromLatin1(e.campoY)), e.campoY)};
    return p;
}

void salva(const QString &tabella, const QList<Posizione> &posizioni)
{
    // A shorter list would be read past its end in the loop below, so the size is checked before
    // the database is opened.
    if (posizioni.size() != etichette().size())
        throw DbError(QStringLiteral("Posizioni incomplete"));
    auto db = Database::open(QStringLiteral("Coordinate.mdb"));
    auto rs = db->openRecordset(QStringLiteral("select * from [%1]").arg(tabella));
    Database::Transaction t(*db);
    // Editing the existing row keeps the table from growing; a second row would not be seen by
    // leggiPosizioni.
    if (rs->eof())
        rs->addNew();
    else
        rs->edit();
    for (int i = 0; i < etichette().size(); ++i) {
        rs->setValue(QString::fromLatin1(etichette()[i].campoX), double(posizioni[i].top));
        rs->setValue(QString::fromLatin1(etichette()[i].campoY), double(posizioni[i].left));
    }
    rs->update();
    t.commit();
}

int arrotonda(double twips)
{
    // nearbyint rounds halves to the even neighbour.
    return int(std::nearbyint(twips));
}

// Mouse and grab are both relative to the label, so their difference is the distance to move: a
// label at left 600, grabbed at 100 with the pointer now at 250, goes to 750.
QPoint trascina(QPoint posizione, QSize etichetta, QPoint mouse, QPoint grab, QSize finestra, int margine)
{
    const double nuovoLeft = double(mouse.x()) - grab.x() + posizione.x();
    const double nuovoTop = double(mouse.y()) - grab.y() + posizione.y();
    // With a margin of 0 this also keeps the right and bottom limits below from turning negative.
    if (!(etichetta.width() < finestra.width() && etichetta.height() < finestra.height()))
        return posizione;
    double left = nuovoLeft;
    if (left <= 0)
        left = 0;
    // On a surface 15255 wide, a label 1365 wide wanted at 14000 would end at 15365, so it stops
    // at 15255 - 1365 = 13890.
    if (left + etichetta.width() >= finestra.width() - margine)
        left = finestra.width() - etichetta.width() - margine;
    double top = nuovoTop;
    if (top <= 0)
        top = 0;
    if (top + etichetta.height() >= finestra.height() - margine)
        top = finestra.height() - etichetta.height() - margine;
    return QPoint(int(std::lround(left)), int(std::lround(top)));
}

QStringList didascalie(const QStringList &caselle)
{
    QStringList out;
    for (const Etichetta &e : etichette()) {
        // value() gives an empty text for a box the list does not reach, so a short list yields
        // empty captions.
        const QString t = caselle.value(e.casella);
        out << (e.casella == 19 ? importo::riscrivi(t) : t);
    }
    return out;
}

} // namespace layout
