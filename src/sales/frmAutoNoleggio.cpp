/*
 * Copies the vehicle shown in the dossier window into the fleet archive, adding a category and a
 * daily amount typed here. The boxes of frmPratica are read into a VeicoloFlotta, which
 * inserisci() checks and scriviVeicolo() writes into the new record held by Data1, inside a
 * transaction. After each store the window starts another new record with the same two values, and
 * m_inserito remembers the vehicle, so a second press does not store it twice. inserisciVeicolo()
 * stores a vehicle by the same rules without the window.
 */
#include "frmAutoNoleggio.h"

#include <QComboBox>
#include <QLabel>

#include "DataControl.h"
#include "Database.h"
#include "Recordset.h"
#include "Importo.h"
#include "MsgBox.h"
#include "RecordAltrove.h"
#include "VerificaCaselle.h"
#include "VitaRecord.h"
#include "frmPratica.h"

namespace vendite {

// Reads the boxes, not the archive, so changes not yet saved in the dossier are included. The
// daily amount and the category stay empty: they belong to the fleet window and inserisci() adds
// them.
VeicoloFlotta veicoloDaPratica(const frmPratica &p)
{
    auto testo = [&p](const QString &nome) { return casellapratica::testoCasella(&p, nome); };
    // A box the dossier does not have counts as an empty text.
    auto numerata = [&p](casellapratica::Numero n) {
        return p.casella(n) ? p.casella(n)->text() : QString();
    };
    VeicoloFlotta v;
    v.marca = testo(casellapratica::Marca);
    v.modello = testo(casellapratica::Modello);
    v.targa = numerata(casellapratica::Targa);
    v.colore = testo(casellapratica::Colore);
    v.telaio = numerata(casellapratica::Telaio);
    v.alimentazione = testo(casellapratica::Alimentazione);
    v.km = numerata(casellapratica::Km);
    return v;
}

// Used twice on the way to the archive: inserisci() calls it early to show the message and move
// the focus, scriviVeicolo() again as the last guard before writing.
QString chilometriNonValidi(const VeicoloFlotta &v)
{
    using verificacaselle::Tipo;
    if (verificacaselle::normalizza(Tipo::Chilometri, v.km))
        return {};
    return verificacaselle::messaggio(Tipo::Chilometri, QStringLiteral("KM"), v.km);
}

void scriviVeicolo(Recordset &rs, const VeicoloFlotta &v)
{
    // The fleet takes kilometres only as its own register would store them.
    if (const QString rifiuto = chilometriNonValidi(v); !rifiuto.isEmpty())
        throw DbError(rifiuto);
    // The amount is read before the first setValue(), so a refused one leaves the record
    // untouched. A blank amount is accepted and stays without a value.
    std::optional<Currency> importo;
    if (!v.importoGiornaliero.trimmed().isEmpty()) {
        importo = importo::leggi(v.importoGiornaliero);
        if (!importo)
            throw DbError(QStringLiteral("Importo giornaliero non valido: ") + v.importoGiornaliero);
    }
    rs.setValue(QStringLiteral("Marca"), v.marca);
    rs.setValue(QStringLiteral("Modello"), v.modello);
    rs.setValue(QStringLiteral("Targa"), v.targa);
    rs.setValue(QStringLiteral("Colore"), v.colore);
    rs.setValue(QStringLiteral("Telaio"), v.telaio);
    rs.setValue(QStringLiteral("Alimentazione"), v.alimentazione);
    rs.setValue(QStringLiteral("Km"), v.km.trimmed());
    // With a blank amount the field is not written at all, rather than set to zero.
    if (importo)
        rs.setValue(QStringLiteral("ImportoGiornaliero"), QVariant::fromValue(*importo));
    rs.setValue(QStringLiteral("Categoria"), v.categoria);
}

// The transaction is committed only after both the writing and the update have passed; an
// exception from either skips the commit. Returns the new record's IdVeicolo.
QVariant inserisciVeicolo(const VeicoloFlotta &v)
{
    auto db = Database::open(QStringLiteral("Veicoli.mdb"));
    Database::Transaction transazione(*db);
    auto rs = db->openRecordset(QStringLiteral("Veicoli"), RecordsetType::Table);
    rs->addNew();
    scriviVeicolo(*rs, v);
    rs->update();
    transazione.commit();
    // Moves to the row just written before its key is read; the current row after an update need
    // not be the added one.
    rs->setBookmark(rs->lastModified());
    return rs->value(QStringLiteral("IdVeicolo"));
}

// Outer spaces and letter case do not count: " ab123cd" equals "AB123CD", and two empty values are
// equal. A change in one value is enough to make another vehicle, so new kilometres on the same
// plate do. Amount and category are left out because they do not come from the dossier.
bool stessoVeicolo(const VeicoloFlotta &a, const VeicoloFlotta &b)
{
    const auto uguali = [](const QString &x, const QString &y) {
        return x.trimmed().compare(y.trimmed(), Qt::CaseInsensitive) == 0;
    };
    return uguali(a.targa, b.targa) && uguali(a.telaio, b.telaio) && uguali(a.marca, b.marca) &&
           uguali(a.modello, b.modello) && uguali(a.colore, b.colore) &&
           uguali(a.alimentazione, b.alimentazione) && uguali(a.km, b.km);
}

void collegaFlotta()
{
    frmPratica::apriFlotta() = [] {
        // Asked before form() fetches the window, since afterwards a first opening would look like
        // any other. Only a first opening is centred; later ones leave the window where the
        // operator put it.
        const bool nuova = !formLoaded<frmAutoNoleggio>();
        frmAutoNoleggio *w = form<frmAutoNoleggio>();
        if (nuova)
            w->centerOnScreen();
        w->mostraDavanti();
    };
}

} // namespace vendite

namespace {

// A set that holds no stored vehicle: the window only adds.
const QString kNessunVeicolo = QStringLiteral("select * from [Veicoli] where [IdVeicolo] is null");

} // namespace

// The order matters: the data control binds boxes that createControls() has made, and
// nuovoVeicolo() needs that data control.
frmAutoNoleggio::frmAutoNoleggio()
{
    createControls();
    createDataControls();
    createConnections();
    // An archive that cannot be read is told, and the window closes.
    try {
        nuovoVeicolo();
    } catch (const DbError &e) {
        Data1->raiseReadError(e);
    }
}

void frmAutoNoleggio::createControls()
{
    setObjectName(QStringLiteral("frmAutoNoleggio"));
    setWindowTitle(QStringLiteral("FLOTTA NOLEGGIO"));
    // With these flags the title bar has a title but no close button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f = font();
    f.setBold(true);
    // Makes one labelled box: the label at height 200, the box under it at 480, both 2400 wide.
    // The box is registered in txtFields under its number, which the rest of the window uses to
    // find it.
    auto casella = [this, &f](vendite::casellaflotta::CasellaFlotta indice, const QString &etichetta, int x) {
        auto *l = new QLabel(etichetta, this);
        placeTwips(l, x, 200, 2400, 255);
        auto *t = new TextBox(this);
        t->setObjectName(arrayName(QStringLiteral("txtFields"), indice));
        t->setMaxLength(20);
        t->setAlignment(Qt::AlignHCenter);
        t->setFont(f);
        QPalette p = t->palette();
        p.setColor(QPalette::Text, Qt::blue);
        t->setPalette(p);
        placeTwips(t, x, 480, 2400, 360);
        l->setBuddy(t);
        txtFields.add(indice, t);
    };
    casella(vendite::casellaflotta::Categoria, QStringLiteral("Categoria"), 240);
    casella(vendite::casellaflotta::ImportoGiornaliero, QStringLiteral("Importo giornaliero"), 2900);
    // What the fleet register keeps: its category's length, a daily amount never negative.
    verificacaselle::dichiara(txtFields(vendite::casellaflotta::Categoria),
                              {QStringLiteral("Categoria"), verificacaselle::Tipo::Testo, {0, 10}});
    verificacaselle::dichiara(txtFields(vendite::casellaflotta::ImportoGiornaliero),
                              {QStringLiteral("Importo giornaliero"), verificacaselle::Tipo::Importo});
    Command1 = new QPushButton(QStringLiteral("Inserisci"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeTwips(Command1, 240, 1100, 2400, 450);
    Command2 = new QPushButton(QStringLiteral("Chiudi"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    placeTwips(Command2, 2900, 1100, 2400, 450);
    // The width leaves equal margins: the right column ends at 2900 + 2400 = 5300, and 5540 leaves
    // 240, as on the left. Below the buttons, 1100 + 450 = 1550 leaves 200, as above the labels.
    setFixedSize(tw(5540), tw(1750));
    setBordoFisso(true);
}

void frmAutoNoleggio::createDataControls()
{
    Data1 = new DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setDatabaseName(QStringLiteral("Veicoli.mdb"));
    Data1->setRecordSource(kNessunVeicolo);
    Data1->setVisible(false);
    // Only the two boxes typed here are bound; the dossier's values reach the record through
    // scriviVeicolo().
    Data1->bind(txtFields(vendite::casellaflotta::ImportoGiornaliero), QStringLiteral("ImportoGiornaliero"));
    Data1->bind(txtFields(vendite::casellaflotta::Categoria), QStringLiteral("Categoria"));
    // Every way out asks about what was typed; Sì stores it as Inserisci does.
    Data1->setQuestion(QStringLiteral("Salvare ???"));
    // False skips the confirmation, as the operator has just answered the question above.
    Data1->setSave([this] { return inserisci(false); });
    // The window opens on a new record: after No, a fresh one.
    recordaltrove::setNuovo(*Data1, [this] { return nuovoVeicolo(); });
}

void frmAutoNoleggio::createConnections()
{
    // The lambda is needed: clicked carries a bool, and a direct connection would pass its false
    // as `conferma` and skip the question.
    connect(Command1, &QPushButton::clicked, this, [this] { inserisci(); });
    connect(Command2, &QPushButton::clicked, this, [this] { unload(); });
}

bool frmAutoNoleggio::nuovoVeicolo(const QString &categoria, const QString &importo)
{
    if (!iniziaNuovo(*Data1))
        return false;
    txtFields(vendite::casellaflotta::Categoria)->setText(categoria);
    txtFields(vendite::casellaflotta::ImportoGiornaliero)->setText(importo);
    // Must follow the two setText() calls, or the proposed values would count as typed by the
    // operator.
    Data1->markClean();
    return true;
}

// Each check can stop the entry before anything reaches the fleet, and the boxes keep what was
// typed.
bool frmAutoNoleggio::inserisci(bool conferma)
{
    // Its archive could not be read when the window opened: tried again.
    if (Data1->stato() == StatoRecord::Nessuno && !nuovoVeicolo())
        return false;
    if (!verificacaselle::controllaFinestra(this))
        return false;
    // Asks first whether the dossier window is loaded, so that none is opened just to be read.
    frmPratica *pratica = formLoaded<frmPratica>() ? form<frmPratica>() : nullptr;
    // Without a dossier the vehicle is empty, and the check on plate and make below returns before
    // `pratica` is used. That check must stay ahead of every use of the pointer.
    vendite::VeicoloFlotta v = pratica ? vendite::veicoloDaPratica(*pratica) : vendite::VeicoloFlotta{};
    // Nothing typed into the entry stores nothing: a fresh one holds no
    // vehicle's values yet, and the one left by Inserisci would store the
    // vehicle just entered a second time.
    if (!Data1->qualcosaDigitato() && (!m_inserito || vendite::stessoVeicolo(*m_inserito, v))) {
        // Example: after a first Inserisci the boxes propose the same category, untouched.
        // Pressing again with the same dossier stops here; with another plate in the dossier the
        // entry goes on, nothing typed.
        MsgBox(m_inserito ? QStringLiteral("Il veicolo della pratica è già stato inserito nella flotta !!!")
                          : QStringLiteral("Digitare la categoria o l'importo giornaliero del veicolo !!!"),
               vb::Exclamation);
        return false;
    }
    if (conferma && MsgBox(QStringLiteral("Memorizzare il veicolo in archivio ???"), vb::YesNo | vb::Question,
                           QStringLiteral("Conferma")) != vb::Yes)
        return false;
    // A fleet record is made from a dossier on screen, never from an empty window.
    if (v.targa.trimmed().isEmpty() && v.marca.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Nessuna pratica aperta: aprire la pratica del veicolo !!!"), vb::Exclamation);
        return false;
    }
    // The dossier's KM is any text there; the fleet counts with it.
    if (const QString rifiuto = vendite::chilometriNonValidi(v); !rifiuto.isEmpty()) {
        MsgBox(rifiuto, vb::Exclamation);
        // The wrong value is in the dossier's box, so the focus goes there and not to this window.
        pratica->casella(casellapratica::Km)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The fleet takes a stored dossier's vehicle: one still new, or with
    // changes, is stored first, so an abandoned dossier leaves no vehicle behind.
    if (DataControl *dati = pratica->datPrimaryRS(); dati && dati->recordOnScreen()) {
        const Recordset *rs = dati->openedRecordset();
        if ((rs && rs->editMode() == EditMode::Add) || dati->touched()) {
            if (MsgBox(QStringLiteral(
                           "La pratica non è salvata: il veicolo entra nella flotta solo da una pratica "
                           "salvata.\nSalvare la pratica ???"),
                       vb::YesNo | vb::Question, QStringLiteral("Conferma")) != vb::Yes)
                return false;
            if (!pratica->salva())
                return false;
            // Read again, so the fleet gets what the boxes show after the save.
            v = vendite::veicoloDaPratica(*pratica);
        }
    }
    // Copied now because the refresh after the store reloads Data1 and its bound boxes, while both
    // texts are still needed for the next proposal.
    const QString categoria = txtFields(vendite::casellaflotta::Categoria)->text();
    const QString importo = txtFields(vendite::casellaflotta::ImportoGiornaliero)->text();
    // Set only here: reading the dossier again replaces the whole of `v` and would wipe them.
    v.importoGiornaliero = importo;
    v.categoria = categoria;
    const bool salvato = Data1->saveThrough(QStringLiteral("Veicolo non memorizzato: %1"),
                                            [&](const std::function<void()> &store) {
                                                Recordset *rs = Data1->recordset();
                                                Database::Transaction transazione(*rs->database());
                                                // The fields go in before store() writes the record,
                                                // and the commit comes last. A value refused here
                                                // throws, so neither of the two is reached.
                                                vendite::scriviVeicolo(*rs, v);
                                                store();
                                                transazione.commit();
                                            });
    if (!salvato)
        return false;
    // Remembered only after a successful store: a failed one can be tried again without being
    // taken for a repeat.
    m_inserito = v;
    // Nothing is cleared: the values are proposed for the next vehicle.
    Data1->refresh();
    // The result is not checked, as the vehicle is already stored. If no new record could start,
    // the next Inserisci tries again at its first check.
    nuovoVeicolo(categoria, importo);
    return true;
}
