// Every printout of the program's list that carries an invoice's or a
// transport document's number: a stored document printed through its
// window keeps its number for good. Renumbered or deleted afterwards, the
// number is never proposed again nor stored for another record, and the
// window's questions name the paper.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QDate>
#include <QMap>
#include <QRadioButton>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "CasellePratica.h"
#include "DataControl.h"
#include "FinestraFattura.h"
#include "FatturaPratica.h"
#include "Importo.h"
#include "PrintLines.h"
#include "PrintRecorder.h"
#include "RegistroStampe.h"
#include "RegistriFatture.h"
#include "Stampa.h"
#include "TestSupport.h"
#include "TutteLeStampe.h"
#include "TutteLeTabelle.h"
#include "frmPratica.h"
#include "frmTrasporto.h"

using registrifatture::RegistroFatture;

namespace {

const QList<StampaRegistrata> &tutte()
{
    static const bool registrate = [] {
        programma::registraTutteLeStampe();
        return true;
    }();
    Q_UNUSED(registrate);
    return stampeRegistrate();
}

QString anno()
{
    return QString::number(QDate::currentDate().year());
}

// What the windows do with the documents of one numbered sequence.
class Sequenza
{
public:
    virtual ~Sequenza() = default;
    // Stores a document with this number (never printed).
    virtual void archivia(qint64 numero) = 0;
    // A document with this number made and printed as the operator does.
    virtual void stampa(qint64 numero) = 0;
    // The stored document with this number shown in its window, Sta&mpa pressed.
    virtual void stampaArchiviato(qint64 numero) = 0;
    // Modifica of the document, the number typed, Salva: true when stored.
    virtual bool rinumera(qint64 da, qint64 a) = 0;
    // Elimina of the document, answered Sì.
    virtual void elimina(qint64 numero) = 0;
    // What Aggiungi proposes.
    virtual qint64 proposta() = 0;
    // The numbers stored, in table order.
    virtual QList<qint64> numeri() = 0;
};

QList<qint64> numeriDi(const QString &db, const QString &tabella, const QString &campo)
{
    QList<qint64> out;
    for (const QVariantMap &r : testsupport::rowsOf(db, tabella))
        out << r.value(campo).toLongLong();
    return out;
}

// An invoice register, through its invoice window.
class SequenzaFattura : public Sequenza
{
public:
    explicit SequenzaFattura(RegistroFatture r) : m_registro(r) {}

    void archivia(qint64 numero) override
    {
        // A free invoice where the register has one, the margin register's own type else.
        const bool margine = m_registro == RegistroFatture::FattureEsenti;
        const QString tipo = margine                                      ? QStringLiteral("3")
                             : m_registro == RegistroFatture::FattureIva1 ? QStringLiteral("1")
                                                                          : QStringLiteral("30");
        testsupport::addRow(registrifatture::databaseRegistro(m_registro),
                            registrifatture::tabellaRegistro(m_registro),
                            {{"NumeroFattura", numero},
                             {"TipoFattura", anno()},
                             {"DataFattura", QDate::currentDate()},
                             {"TipoDocumento", QStringLiteral("TD01 - Fattura")},
                             {"FlagFattura", tipo},
                             {"Targa", QStringLiteral("FG512KL")},
                             {"Cliente", QStringLiteral("Dell'Orco Nicolò")},
                             {"IndirizzoCliente", QStringLiteral("Via Sant'Anna 14")},
                             {"CittaCliente", QStringLiteral("Forlì")},
                             {"CapCliente", QStringLiteral("47121")},
                             {"ProvCliente", QStringLiteral("FC")},
                             {"CodFiscCliente", QStringLiteral("DLLNCL80A01D704X")},
                             {"Descrizione1", QStringLiteral("Vendita veicolo Alfa Romeo Giulietta")},
                             {"Imponibile", QStringLiteral("1.000,00")},
                             {"Iva", margine ? QStringLiteral("0,00") : QStringLiteral("220,00")},
                             {"Totale", margine ? QStringLiteral("1.000,00") : QStringLiteral("1.220,00")},
                             {"CondizioniPagamento", QStringLiteral("TP02 - Pagamento completo")},
                             {"ModalitaPagamento", QStringLiteral("MP05 - Bonifico")},
                             {"ImportoPagamento", margine ? "1.000,00" : "1.220,00"}});
    }

    void stampa(qint64 numero) override
    {
        archivia(numero);
        stampaArchiviato(numero);
    }

    void stampaArchiviato(qint64 numero) override
    {
        FormFattura *w = sulla(numero);
        w->Command2->click();
        w->unload();
    }

    bool rinumera(qint64 da, qint64 a) override
    {
        FormFattura *w = sulla(da);
        w->Command1->click();
        w->txtFields(fatture::casellafattura::NumeroFattura)->setText(QString::number(a));
        const bool salvata = w->salva();
        testsupport::closeAllForms();
        return salvata;
    }

    void elimina(qint64 numero) override
    {
        FormFattura *w = sulla(numero);
        w->Command4->click();
        testsupport::closeAllForms();
    }

    qint64 proposta() override
    {
        FormFattura *w = testsupport::finestraFattura(m_registro);
        if (w->opzioni)
            for (QAbstractButton *b : w->opzioni->buttons())
                if (b->isVisibleTo(w) && b->isEnabled()) {
                    b->click();
                    break;
                }
        w->cmdInserisci->click();
        const qint64 n = w->txtFields(fatture::casellafattura::NumeroFattura)->text().toLongLong();
        testsupport::closeAllForms();
        return n;
    }

    QList<qint64> numeri() override
    {
        return numeriDi(registrifatture::databaseRegistro(m_registro),
                        registrifatture::tabellaRegistro(m_registro), QStringLiteral("NumeroFattura"));
    }

private:
    FormFattura *sulla(qint64 numero)
    {
        FormFattura *w = testsupport::finestraFattura(m_registro);
        w->datPrimaryRS->refresh();
        EXPECT_TRUE(w->datPrimaryRS->findFirst(QStringLiteral("[NumeroFattura] = ?"), {numero})) << numero;
        return w;
    }

    RegistroFatture m_registro;
};

// The invoice register the dossier's invoice tab files into ("ARCHIVIO 1"),
// the invoice printed by the tab's "Stampa Fattura".
class SequenzaPratica : public SequenzaFattura
{
public:
    SequenzaPratica() : SequenzaFattura(RegistroFatture::FattureIva) {}

    void stampa(qint64 numero) override
    {
        const QVariant id = testsupport::addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"),
                                                {{"NumRif", 41},
                                                 {"Marca", QStringLiteral("Lancia")},
                                                 {"Modello", QStringLiteral("Ypsilon")},
                                                 {"Targa", QStringLiteral("GH718MN")},
                                                 {"Telaio", QStringLiteral("ZLA31200000654321")},
                                                 {"PrezzoVendita", 12500},
                                                 {"IvaAcquisto", false},
                                                 {"IntCognome", QStringLiteral("Sant'Angelo")},
                                                 {"IntNome", QStringLiteral("Niccolò")},
                                                 {"IndirizzoIntestatario", QStringLiteral("Corso Italia 3")},
                                                 {"CittaIntestatario", QStringLiteral("Cantù")},
                                                 {"CapIntestatario", QStringLiteral("22063")},
                                                 {"ProvIntestatario", QStringLiteral("CO")},
                                                 {"CodFiscIntestatario", QStringLiteral("SNTNCL75B12B639Y")},
                                                 {"TipoPagamento", QStringLiteral("Bonifico")}},
                                                QStringLiteral("IdPratica"));
        frmPratica *w = form<frmPratica>();
        EXPECT_TRUE(w->apriPratica(id, QStringLiteral("2")));
        pratica::collegaFatturaPratica(w);
        w->Option(16)->setChecked(true);
        w->Command(16)->click(); // Crea Fattura
        EXPECT_EQ(casellapratica::testoCasella(w, casellapratica::NumeroFattura).trimmed(),
                  QString::number(numero));
        w->Command(17)->click(); // Stampa Fattura: stored first, on Sì
        testsupport::answerNext({vb::No});
        w->unload();
        testsupport::answerNext({});
    }
};

// The transport documents, through their window.
class SequenzaTrasporto : public Sequenza
{
public:
    void archivia(qint64 numero) override
    {
        testsupport::addRow(QStringLiteral("Trasporto.mdb"), QStringLiteral("Trasporto"),
                            {{"Numero", numero},
                             {"Tipo", QStringLiteral("A")},
                             {"Data", QDate::currentDate()},
                             {"Cliente", QStringLiteral("Carrozzeria D'Amico S.n.c.")},
                             {"IndirizzoCliente", QStringLiteral("Via dell'Artigianato 7")},
                             {"CittaCliente", QStringLiteral("Vigevano")},
                             {"Commento", QStringLiteral("N° 1 veicolo: Fiat Ducato")}});
    }

    void stampa(qint64 numero) override
    {
        archivia(numero);
        stampaArchiviato(numero);
    }

    void stampaArchiviato(qint64 numero) override
    {
        frmTrasporto *w = sulla(numero);
        w->Command2->click();
        w->unload();
    }

    bool rinumera(qint64 da, qint64 a) override
    {
        frmTrasporto *w = sulla(da);
        w->Command1->click();
        w->txtFields(vendite::casellatrasporto::NumeroDocumento)->setText(QString::number(a));
        const bool salvato = w->salva();
        testsupport::closeAllForms();
        return salvato;
    }

    void elimina(qint64 numero) override
    {
        frmTrasporto *w = sulla(numero);
        w->Command4->click();
        testsupport::closeAllForms();
    }

    qint64 proposta() override
    {
        frmTrasporto *w = form<frmTrasporto>();
        w->show();
        w->cmdInserisci->click();
        const qint64 n = w->txtFields(vendite::casellatrasporto::NumeroDocumento)->text().toLongLong();
        testsupport::closeAllForms();
        return n;
    }

    QList<qint64> numeri() override
    {
        return numeriDi(QStringLiteral("Trasporto.mdb"), QStringLiteral("Trasporto"),
                        QStringLiteral("Numero"));
    }

private:
    frmTrasporto *sulla(qint64 numero)
    {
        frmTrasporto *w = form<frmTrasporto>();
        w->show();
        w->datPrimaryRS->refresh();
        EXPECT_TRUE(w->datPrimaryRS->findFirst(QStringLiteral("[Numero] = ?"), {numero})) << numero;
        return w;
    }
};

// Each numbered printout of the program's list and the window sequence its
// number belongs to; the invoice printouts of a register that prints with
// its stored document.
using Fabbrica = std::function<std::unique_ptr<Sequenza>()>;
const QMap<QString, Fabbrica> &sequenze()
{
    static const QMap<QString, Fabbrica> m = {
        {QStringLiteral("Fattura veicoli"),
         [] { return std::make_unique<SequenzaFattura>(RegistroFatture::FattureIva); }},
        {QStringLiteral("Fattura provvigioni"),
         [] { return std::make_unique<SequenzaFattura>(RegistroFatture::FattureIva1); }},
        {QStringLiteral("Fattura del margine"),
         [] { return std::make_unique<SequenzaFattura>(RegistroFatture::FattureEsenti); }},
        {QStringLiteral("Fattura della pratica"), [] { return std::make_unique<SequenzaPratica>(); }},
        {QStringLiteral("Documento di trasporto"), [] { return std::make_unique<SequenzaTrasporto>(); }},
    };
    return m;
}

// The printouts of the program's list that put an invoice's or a transport
// document's number on a third party's paper: printed from a sample with a
// number no other value holds, their text names the document with it.
QStringList stampeNumerate()
{
    CampioneStampa c;
    c.cognome = QStringLiteral("Bianchi");
    c.nome = QStringLiteral("Lucia");
    c.ragioneSociale = QStringLiteral("Autoricambi Sant'Elena S.r.l.");
    c.citta = QStringLiteral("Lodi");
    c.marca = QStringLiteral("Fiat");
    c.modello = QStringLiteral("Tipo");
    c.numero = QStringLiteral("987654");
    c.data = QStringLiteral("14/12/2026");
    c.importo = Currency::fromUnits(1000);
    c.ditta.ragioneSociale = QStringLiteral("Adriatica Motori S.r.l.");
    static const QRegularExpression documento(QStringLiteral("(Fattura|Documento di Trasporto) n"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    ScopedPrintRecorder rec;
    for (const StampaRegistrata &voce : tutte()) {
        if (!voce.aTerzi)
            continue; // an internal sheet names a document, it is not one
        rec.clear();
        Stampa s;
        voce.stampa(s, c);
        const QString testo = testsupport::printLines(rec).join(QLatin1Char('\n'));
        if (testo.contains(documento) && testo.contains(c.numero))
            out << voce.nome;
    }
    return out;
}

class OgniNumero : public testsupport::WindowTest, public ::testing::WithParamInterface<QString>
{
protected:
    void SetUp() override
    {
        programma::declareAllTables();
        testsupport::WindowTest::SetUp();
        testsupport::addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Parametri"),
                            {{"IVA", 22}, {"IVADisabili", 4}, {"Ritenuta di acconto", 23}});
        testsupport::addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Intestazione"),
                            {{"Ragione Sociale", QStringLiteral("Adriatica Motori S.r.l.")},
                             {"Partita iva", QStringLiteral("02468101214")}});
    }

    // The messages shown since the last call, joined.
    static QString detti()
    {
        const QString t = testsupport::messageTexts().join(QStringLiteral(" | "));
        testsupport::messages().clear();
        return t;
    }
};

class OgniNumeroElenco : public testsupport::WindowTest
{
protected:
    void SetUp() override
    {
        programma::declareAllTables();
        testsupport::WindowTest::SetUp();
    }
};

} // namespace

// The list is the program's: every numbered printout it has is here, and
// each one here is still in the program's list.
TEST_F(OgniNumeroElenco, OgniStampaNumerataHaLaSuaSequenza)
{
    const QStringList numerate = stampeNumerate();
    EXPECT_EQ(numerate.size(), 5) << numerate.join(", ").toStdString();
    for (const QString &nome : numerate)
        EXPECT_TRUE(sequenze().contains(nome)) << "stampa numerata senza sequenza: " << nome.toStdString();
    for (auto it = sequenze().cbegin(); it != sequenze().cend(); ++it)
        EXPECT_TRUE(numerate.contains(it.key())) << "non è una stampa numerata: " << it.key().toStdString();
}

// Printed as 1, renumbered as 5 and printed again, then deleted: the next
// document is proposed neither number, and another document cannot be
// given one of them by hand.
TEST_P(OgniNumero, IlNumeroStampatoNonTornaMai)
{
    const std::unique_ptr<Sequenza> s = sequenze().value(GetParam())();
    ScopedPrintRecorder rec;
    s->stampa(1);
    ASSERT_EQ(rec.jobs().size(), 1) << detti().toStdString();
    ASSERT_EQ(s->numeri(), QList<qint64>{1});
    detti();

    // Renumbered: the paper is named, and the answer Sì stores it.
    ASSERT_TRUE(s->rinumera(1, 5)) << detti().toStdString();
    const QString cambio = detti();
    EXPECT_TRUE(cambio.contains(QStringLiteral("già stat")) && cambio.contains(QStringLiteral("stampat")))
        << "nessuna domanda sulla carta: " << cambio.toStdString();
    EXPECT_EQ(s->numeri(), QList<qint64>{5});

    // Printed with its new number, then deleted: the question names the paper.
    s->stampaArchiviato(5);
    ASSERT_EQ(rec.jobs().size(), 2) << detti().toStdString();
    detti();
    s->elimina(5);
    const QString domanda = detti();
    EXPECT_TRUE(domanda.contains(QStringLiteral("stampat"))) << domanda.toStdString();
    EXPECT_TRUE(s->numeri().isEmpty());

    // The next document takes neither printed number.
    const qint64 proposta = s->proposta();
    EXPECT_NE(proposta, 1);
    EXPECT_NE(proposta, 5);

    // Nor does another document take one by hand.
    s->archivia(3);
    detti();
    for (const qint64 stampato : {1, 5}) {
        EXPECT_FALSE(s->rinumera(3, stampato)) << stampato;
        const QString rifiuto = detti();
        EXPECT_TRUE(rifiuto.contains(QStringLiteral("già stato stampato"))) << rifiuto.toStdString();
    }
    EXPECT_EQ(s->numeri(), QList<qint64>{3});
}

// A document never printed keeps the old rule: its number deleted is given again.
TEST_P(OgniNumero, UnNumeroMaiStampatoTornaLibero)
{
    const std::unique_ptr<Sequenza> s = sequenze().value(GetParam())();
    s->archivia(1);
    s->elimina(1);
    EXPECT_TRUE(s->numeri().isEmpty());
    EXPECT_EQ(s->proposta(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stampe, OgniNumero, ::testing::ValuesIn(sequenze().keys()),
    [](const ::testing::TestParamInfo<QString> &i) {
        return QString(i.param).remove(QRegularExpression(QStringLiteral("[^A-Za-z]"))).toStdString();
    });
