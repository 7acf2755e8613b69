/*
 * Adds and deletes the entries of one period's list while keeping the header's count and amount in
 * step. apri loads rows and counters; aggiungi clears and opens the boxes, and salva or
 * queryUnload sends what was typed to scriviVoce. scriviVoce and elimina compute the new counters
 * from the two read-only boxes, then change the row and the header in one transaction, and refresh
 * the screen only after the commit. m_inAggiunta tells whether an entry is open and is what makes
 * salva and the question on leaving take effect.
 */
#include "frmEsenzione1.h"

#include <algorithm>
#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "Conversions.h"
#include "DBGrid.h"
#include "DataControl.h"
#include "Database.h"
#include "Format.h"
#include "Generale.h"
#include "Identificativi.h"
#include "Importo.h"
#include "MsgBox.h"
#include "VitaRecord.h"
#include "TextBox.h"

using namespace esenzione;

namespace {

const QString kDb = QStringLiteral("Esenzione.mdb");

// The period's amount as its header or box holds it; nothing readable is 0.
Currency importoPeriodo(const QString &testo)
{
    return importo::leggi(testo).value_or(Currency());
}

// The gap is filled with "salvata" or "eliminata", so the one text serves both scriviVoce and
// elimina.
const QString kImportoTroppoGrande = QStringLiteral(
    "L'IMPORTO del quadrimestre è troppo grande per essere registrato: la voce non è stata %1 !!!");

// Reads a count back from its zero-filled text: "0012" gives 12, and an empty or unreadable text
// gives 0 instead of failing.
qint64 leggiConteggio(const QString &testo)
{
    const QString t = testo.trimmed();
    return IsNumeric(t) ? CLng(t) : 0;
}

// Boxes left empty are stored as null and not as empty text, so a missing date or code is really
// absent from the row.
QVariant testoONull(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Writes the counters into the period's header, inside the caller's transaction.
void scriviContatori(Database &db, const Periodo &p, qint64 conteggio, Currency importo)
{
    auto rs = db.openRecordset(queryTestata(), RecordsetType::Dynaset, parametri(p));
    // Throwing here, before the caller's commit, keeps a row from being added or deleted in a
    // period whose header cannot hold the counters. The text starts in small letters because the
    // callers put "Dati non salvati: " or "Voce non eliminata: " in front of it.
    if (rs->eof())
        throw DbError(
            QStringLiteral("il quadrimestre %1/%2 non ha intestazione: crearla con Nuova Esenzione.")
                .arg(p.quadrimestre, p.anno));
    rs->edit();
    rs->setValue(QStringLiteral("NRecords"), Format(conteggio, QStringLiteral("0000")));
    rs->setValue(QStringLiteral("Importo"), importo::mostra(importo));
    rs->update();
}

} // namespace

// The boxes start disabled and stay so until aggiungi opens an entry. creaControlli comes first
// because the other two calls work on the widgets it makes.
frmEsenzione1::frmEsenzione1()
{
    setObjectName(QStringLiteral("frmEsenzione1"));
    setWindowTitle(QStringLiteral("Elenco Pratiche in Esenzione"));
    creaControlli();
    collega();
    DisabilitaCampi();
}

void frmEsenzione1::creaControlli()
{
    resizeTwips(15255, 10260);
    setStyleSheet(QStringLiteral("frmEsenzione1 { background: #C0C0FF; }"));
    const QFont fontContatori(QStringLiteral("Arial"), 12, QFont::Bold);
    const auto etichetta = [this](const QString &testo, int l, int t, int w) {
        auto *e = new QLabel(testo, this);
        e->setFont(QFont(QStringLiteral("MS Sans Serif"), 8, QFont::Bold));
        e->setStyleSheet(QStringLiteral("color: #C00000;"));
        placeTwips(e, l, t, w, 255);
        return e;
    };
    etichetta(QStringLiteral("NUMERO INSERIMENTI"), 30, 0, 2200);
    // This box and Text1 are more than a display: scriviVoce and elimina read their text as the
    // current count and amount and work out the new values from it. They are read-only so that
    // typing cannot upset the counters.
    Text10 = new QLineEdit(QStringLiteral("0000"), this);
    Text10->setObjectName(QStringLiteral("Text10"));
    Text10->setMaxLength(4);
    Text10->setReadOnly(true);
    placeTwips(Text10, 2300, 0, 1200, 400);
    auto *titolo = new QLabel(QStringLiteral("Elenco Pratiche in Esenzione"), this);
    titolo->setObjectName(QStringLiteral("Label1"));
    titolo->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    titolo->setStyleSheet(QStringLiteral("color: #800000; border: 1px solid black;"));
    titolo->setAlignment(Qt::AlignCenter);
    placeTwips(titolo, 5670, 0, 3900, 400);
    etichetta(QStringLiteral("IMPORTO DA PAGARE"), 9660, 0, 2200);
    Text1 = new QLineEdit(QStringLiteral("000.000"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(10);
    Text1->setAlignment(Qt::AlignRight);
    Text1->setReadOnly(true);
    placeTwips(Text1, 11900, 0, 1800, 400);
    for (QLineEdit *b : {Text10, Text1}) {
        b->setFont(fontContatori);
        b->setStyleSheet(QStringLiteral("color: #C00000;"));
    }
    // The period is kept as text in two hidden boxes. apri fills them, and scriviVoce and elimina
    // read them back through periodoDigitato, so every write goes to the period the window was
    // opened on.
    TxtAnno = new QLineEdit(this);
    TxtAnno->setObjectName(QStringLiteral("TxtAnno"));
    TxtAnno->setMaxLength(4);
    TxtAnno->hide();
    TxtQuadri = new QLineEdit(this);
    TxtQuadri->setObjectName(QStringLiteral("TxtQuadri"));
    TxtQuadri->setMaxLength(3);
    TxtQuadri->hide();

    struct Campo {
        const char *caption;
        int max;
        int left;
        int width;
    };
    static const Campo campi[] = {{"OP.", 1, 240, 285},
                                  {"TARGA", 8, 731, 1245},
                                  {"CATEG.", 0, 2182, 795},
                                  {"DATA CARICO", 10, 3183, 1455},
                                  {"DATA SCARICO", 10, 4844, 1455},
                                  {"C.F. / P.IVA FORN.", 16, 6505, 2355},
                                  {"PROV. ", 2, 9066, 705},
                                  {"C.F. / P.IVA NOT.", 16, 9977, 2355},
                                  {"REPERTORIO", 9, 12540, 2355}};
    auto *pannello = new QWidget(this);
    pannello->setObjectName(QStringLiteral("Picture1"));
    placeTwips(pannello, 30, 480, 15165, 1100);
    // Counts the line edits apart from i, because the category at i = 2 is a combo box and takes
    // no number. DATA CARICO is therefore label 3 but box 2, and REPERTORIO is label 8 but box 7.
    int box = 0;
    for (int i = 0; i < 9; ++i) {
        auto *l = new QLabel(QString::fromUtf8(campi[i].caption), pannello);
        l->setObjectName(arrayName(QStringLiteral("Label"), i));
        l->setFont(QFont(QStringLiteral("Arial"), 8, QFont::Bold));
        placeTwips(l, campi[i].left, 60, campi[i].width + 300, 255);
        Label.add(i, l);
        QWidget *controllo = nullptr;
        if (i == 2) {
            Combo1 = new QComboBox(pannello);
            Combo1->setObjectName(QStringLiteral("Combo1"));
            Combo1->setEditable(true);
            Combo1->addItems({QStringLiteral("AB"), QStringLiteral("AM"), QStringLiteral("AP"),
                              QStringLiteral("AS"), QStringLiteral("AV"), QStringLiteral("MC"),
                              QStringLiteral("MM"), QStringLiteral("MP"), QStringLiteral("MS"),
                              QStringLiteral("MZ"), QStringLiteral("QC"), QStringLiteral("RM"),
                              QStringLiteral("SM"), QStringLiteral("TR"), QStringLiteral("TS")});
            // Filling an empty combo box selects its first item, so the selection is cleared;
            // otherwise a new entry would start with AB already chosen.
            Combo1->setCurrentIndex(-1);
            limitaCaratteri(Combo1->lineEdit(), 2);
            controllo = Combo1;
        } else {
            auto *t = new QLineEdit(pannello);
            t->setObjectName(arrayName(QStringLiteral("Txtfields"), box));
            limitaCaratteri(t, campi[i].max);
            if (box == esenzione::casellavoce::Operazione) {
                t->setStyleSheet(QStringLiteral("color: #800000;"));
                // Only the list's codes: A, V or R, in capitals.
                static const QRegularExpression codici(QStringLiteral("[AVRavr]?"));
                t->setValidator(new QRegularExpressionValidator(codici, t));
                // setText does not emit textEdited, so writing the capitals back does not call
                // this handler again.
                connect(t, &QLineEdit::textEdited, t, [t](const QString &testo) {
                    if (testo != testo.toUpper())
                        t->setText(testo.toUpper());
                });
            }
            if (box == esenzione::casellavoce::Targa || box == esenzione::casellavoce::CfFornitore ||
                box == esenzione::casellavoce::Provincia || box == esenzione::casellavoce::CfNotaio) {
                // A plate, a fiscal code or a province is taken in its one
                // form ("mn 456 op" is MN456OP), and one that is still too
                // long is refused whole, never cut into another.
                limitaCaratteri(t, 0);
                // Holds the last accepted text. Both handlers below share it, and the shared
                // pointer keeps it alive for as long as their connections exist.
                auto precedente = std::make_shared<QString>();
                connect(t, &QLineEdit::textEdited, t, [t, precedente, max = campi[i].max] {
                    // The text as the dropping of control characters left it.
                    const QString testo = t->text();
                    QString senza = sqlfn::chiaveIdentificativo(testo);
                    // The length is judged after the text is brought to its one form, so spaces do
                    // not count towards it. In the plate box, limit 8, adding a ninth letter or
                    // digit to "AB123CDE" brings "AB123CDE" back. This relies on textEdited
                    // arriving before textChanged, while precedente still holds the text before
                    // the edit.
                    if (senza.size() > max)
                        senza = *precedente;
                    if (senza != testo) {
                        // The new text can be shorter than the typed one, so the cursor is held
                        // within its end. Without setting it again, setText would leave it at the
                        // end and disturb typing in the middle.
                        const int cursore = std::min<int>(t->cursorPosition(), int(senza.size()));
                        t->setText(senza);
                        t->setCursorPosition(cursore);
                    }
                });
                // Also follows texts set by the program, such as the clearing in PulisciCampi,
                // which textEdited does not report. A value from an earlier entry can therefore
                // not come back in a new one.
                connect(t, &QLineEdit::textChanged, t, [t, precedente] { *precedente = t->text(); });
            }
            Txtfields.add(box++, t);
            controllo = t;
        }
        controllo->setFont(QFont(QStringLiteral("Arial"), 10, QFont::Bold));
        placeTwips(controllo, campi[i].left, 360, campi[i].width, 400);
    }

    Data2 = new DataControl(this);
    Data2->setObjectName(QStringLiteral("Data2"));
    Data2->setDatabaseName(kDb);
    // A default Periodo stands here just so that the control has its query; apri sets the real one
    // and refreshes.
    Data2->setRecordSource(queryRighe(), parametri({}));
    Data2->hide();
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    placeTwips(DBGrid1, 30, 1650, 15165, 7575);
    const auto col = [](const char *intestazione, const char *campo, int w, const char *formato = "") {
        GridColumn c;
        c.caption = QString::fromUtf8(intestazione);
        c.field = QString::fromLatin1(campo);
        c.widthTwips = w;
        c.format = QString::fromLatin1(formato);
        return c;
    };
    DBGrid1->setColumns({col("Op.", "Operazione", 600), col("Targa", "Targa", 1300),
                         col("Cat.", "Categoria", 600), col("Data Carico", "DataCarico", 1500, "dd/mm/yyyy"),
                         col("Data Scarico", "DataScarico", 1500, "dd/mm/yyyy"),
                         col("C.F./P.Iva", "CfFornitore", 2400), col("Prov.", "Provincia", 700),
                         col("C.F. Notaio", "CfNotaio", 2400), col("Repertorio", "RepertorioNotaio", 1500)});
    DBGrid1->setDataSource(Data2);

    const auto bottone = [this](const char *nome, const char *testo, int l) {
        auto *b = new QPushButton(QString::fromUtf8(testo), this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setFont(QFont(QStringLiteral("MS Serif"), 8, QFont::Bold));
        placeTwips(b, l, 9240, 3780, 900);
        return b;
    };
    cmdInserisci = bottone("cmdInserisci", "Aggiungi", 30);
    Command1 = bottone("Command1", "Salva", 3840);
    cmdElimina = bottone("cmdElimina", "Elimina", 7650);
    segnaCancellazione(cmdElimina);
    cmdChiudi = bottone("cmdChiudi", "Chiudi", 11460);
}

void frmEsenzione1::collega()
{
    connect(cmdInserisci, &QPushButton::clicked, this, &frmEsenzione1::aggiungi);
    connect(Command1, &QPushButton::clicked, this, &frmEsenzione1::salva);
    connect(cmdElimina, &QPushButton::clicked, this, &frmEsenzione1::elimina);
    connect(cmdChiudi, &QPushButton::clicked, this, &Form::unload);
}

// Points the window at a period. A period without header, or a header that cannot be read, leaves
// both counters at zero and the window still opens; it is scriviContatori that later refuses to
// write without a header.
void frmEsenzione1::apri(const Periodo &periodo)
{
    TxtAnno->setText(periodo.anno);
    TxtQuadri->setText(periodo.quadrimestre);
    Data2->setRecordSource(queryRighe(), parametri(periodo));
    Data2->refresh();
    qint64 conteggio = 0;
    Currency importo;
    try {
        if (const auto t = leggiTestata(periodo)) {
            conteggio = leggiConteggio(StrNonNull(t->nRecords));
            importo = importoPeriodo(StrNonNull(t->importo));
        }
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Impossibile leggere l'intestazione: ") + e.message(), vb::Critical);
    }
    mostraContatori(conteggio, importo);
    mostraDavanti();
}

void frmEsenzione1::mostraContatori(qint64 conteggio, Currency importo)
{
    Text10->setText(Format(conteggio, QStringLiteral("0000")));
    Text1->setText(importo::mostra(importo));
}

void frmEsenzione1::PulisciCampi()
{
    for (QLineEdit *t : Txtfields.items())
        t->clear();
}

void frmEsenzione1::abilita(bool on)
{
    for (QLabel *l : Label.items())
        l->setEnabled(on);
    for (QLineEdit *t : Txtfields.items())
        t->setEnabled(on);
    cboCategoria->setEnabled(on);
}

void frmEsenzione1::AbilitaCampi()
{
    abilita(true);
}

void frmEsenzione1::DisabilitaCampi()
{
    abilita(false);
}

// Starts a blank entry. If the operator cancels or the pending entry cannot be stored, queryUnload
// returns false and the typed text stays. A dropped entry is wiped by PulisciCampi, so clearing
// must come after the question.
void frmEsenzione1::aggiungi()
{
    // The entry being typed is stored or dropped first, as the operator says.
    if (!queryUnload())
        return;
    PulisciCampi();
    AbilitaCampi();
    m_inAggiunta = true;
    Txtfields(esenzione::casellavoce::Operazione)->setFocus();
}

// Does nothing unless an entry is open, so pressing Salva twice does not store the same entry
// twice. Answering No drops the entry and closes the boxes; if Yes leads to a refusal in
// scriviVoce, the entry stays open for correction.
void frmEsenzione1::salva()
{
    if (!m_inAggiunta)
        return;
    if (MsgBox(QStringLiteral("Salvo questi dati ????"), vb::YesNo | vb::Question) != vb::Yes) {
        m_inAggiunta = false;
        PulisciCampi();
        DisabilitaCampi();
        return;
    }
    scriviVoce();
}

// Spaces alone do not count as typing, so an entry opened with Aggiungi and left blank is
// abandoned without a question.
bool frmEsenzione1::voceDigitata() const
{
    if (!m_inAggiunta)
        return false;
    for (const QLineEdit *t : Txtfields.items())
        if (!t->text().trimmed().isEmpty())
            return true;
    return !cboCategoria->currentText().trimmed().isEmpty();
}

bool frmEsenzione1::queryUnload()
{
    // An entry being typed is stored or dropped as the operator says.
    return !(voceDigitata()) || chiediSeSalvare([this] { return scriviVoce(); });
}

// Stores the open entry and returns true once it is committed. The checks come first and leave the
// entry open, with the focus on the wrong box where one can be named. Then the counters are worked
// out, and only after that is the database touched.
bool frmEsenzione1::scriviVoce()
{
    const auto periodo = periodoDigitato(TxtAnno->text(), TxtQuadri->text());
    if (!periodo) {
        MsgBox(messaggioPeriodoErrato(), vb::Exclamation);
        return false;
    }
    if (!operazioneValida(Txtfields(esenzione::casellavoce::Operazione)->text())) {
        MsgBox(QStringLiteral("OP.: il codice operazione \"%1\" non è valido, scrivere A, V o R. La voce non "
                              "è stata salvata !!!")
                   .arg(Txtfields(esenzione::casellavoce::Operazione)->text()),
               vb::Exclamation);
        Txtfields(esenzione::casellavoce::Operazione)->setFocus();
        return false;
    }
    // The dates are named as their boxes.
    for (const auto &[casella, nome] : {std::pair{2, "DATA CARICO"}, std::pair{3, "DATA SCARICO"}}) {
        const QString giorno = Txtfields(casella)->text().trimmed();
        if (!giorno.isEmpty() && !parseDate(giorno)) {
            MsgBox(dataconv::notADate(QLatin1String(nome), giorno), vb::Exclamation);
            Txtfields(casella)->setFocus();
            return false;
        }
    }
    // An entry with code A adds kImportoPerVoce to the amount; V and R add nothing but are still
    // counted. From "0012" the count becomes 13 in all three cases.
    const bool acquisto = Txtfields(esenzione::casellavoce::Operazione)->text() == QLatin1String("A");
    const qint64 conteggio = leggiConteggio(Text10->text()) + 1;
    const std::optional<Currency> nuovo =
        importo::somma(importoPeriodo(Text1->text()), acquisto ? kImportoPerVoce : Currency());
    // No value means the sum cannot be held. This is settled before the transaction starts, so
    // nothing has to be undone.
    if (!nuovo) {
        MsgBox(kImportoTroppoGrande.arg(QStringLiteral("salvata")), vb::Exclamation);
        return false;
    }
    const Currency importo = *nuovo;
    try {
        auto db = Database::open(kDb);
        // The new row and the header's counters belong together: the commit is reached only when
        // both writes have succeeded, and an error in either goes to the catch below.
        Database::Transaction tr(*db);
        auto rs = db->openRecordset(QStringLiteral("Esenzione"));
        rs->addNew();
        rs->setValue(QStringLiteral("Anno"), periodo->anno);
        rs->setValue(QStringLiteral("Quadrimestre"), periodo->quadrimestre);
        // The order is that of the box numbers 0 to 7, as the loop pairs campi[i] with
        // Txtfields(i). Adding or moving a box in creaControlli means changing this list too.
        static const char *campi[] = {"Operazione",  "Targa",     "DataCarico", "DataScarico",
                                      "CfFornitore", "Provincia", "CfNotaio",   "RepertorioNotaio"};
        for (int i = 0; i < 8; ++i)
            rs->setValue(QString::fromLatin1(campi[i]), testoONull(Txtfields(i)->text()));
        rs->setValue(QStringLiteral("Categoria"), testoONull(cboCategoria->currentText()));
        rs->update();
        scriviContatori(*db, *periodo, conteggio, importo);
        tr.commit();
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Dati non salvati: ") + e.message(), vb::Critical);
        return false;
    }
    // Closing the entry here keeps queryUnload from asking about it again. The text stays visible
    // in the disabled boxes until the next aggiungi clears it.
    m_inAggiunta = false;
    mostraContatori(conteggio, importo);
    Data2->refresh();
    DisabilitaCampi();
    return true;
}

// Deletes the current row and takes it out of the counters, the reverse of scriviVoce: the count
// drops by one, and the amount by kImportoPerVoce only if the row's code is A.
void frmEsenzione1::elimina()
{
    Recordset *rs = Data2->recordset();
    if (!rs || !Data2->recordOnScreen())
        return;
    const auto periodo = periodoDigitato(TxtAnno->text(), TxtQuadri->text());
    if (!periodo)
        return;
    // Key and code are read from the current row before anything is deleted. The delete then goes
    // by key, so it does not depend on where the grid stands.
    const qint64 id = rs->value(QStringLiteral("IdEsenzione")).toLongLong();
    const bool acquisto = StrNonNull(rs->value(QStringLiteral("Operazione"))) == QLatin1String("A");
    const qint64 conteggio = leggiConteggio(Text10->text()) - 1;
    const std::optional<Currency> restante =
        importo::differenza(importoPeriodo(Text1->text()), acquisto ? kImportoPerVoce : Currency());
    if (!restante) {
        MsgBox(kImportoTroppoGrande.arg(QStringLiteral("eliminata")), vb::Exclamation);
        return;
    }
    const Currency importo = *restante;
    try {
        auto db = Database::open(kDb);
        Database::Transaction tr(*db);
        // Anything but one deleted row means the entry has gone in the meantime. Throwing keeps
        // the counters from being lowered for a row this call did not delete.
        if (db->execute(QStringLiteral("delete from [Esenzione] where [IdEsenzione] = ?"), {id}) != 1)
            throw DbError(QStringLiteral("la voce non c'è più."));
        scriviContatori(*db, *periodo, conteggio, importo);
        tr.commit();
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("Voce non eliminata: ") + e.message(), vb::Critical);
        return;
    }
    mostraContatori(conteggio, importo);
    // Taken before the refresh, which loads the rows anew. With five rows, deleting the one at
    // position 4 leaves four, and min(4, 3) selects the new last row; deleting position 2 selects
    // the row that followed it. An emptied list has no record on screen, so no position is set.
    const int posizione = rs->absolutePosition();
    Data2->refresh();
    if (Data2->recordOnScreen())
        Data2->setAbsolutePosition(std::min(posizione, Data2->recordset()->recordCount() - 1));
}
