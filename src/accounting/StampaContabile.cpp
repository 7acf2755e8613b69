#include "StampaContabile.h"

#include "Importo.h"
#include "Conversions.h"
#include "Database.h"
#include "Format.h"
#include "Recordset.h"
#include "Stampa.h"

namespace {

struct Colonna {
    const char *intestazione;
    float xIntestazione;
    float x;
    bool destra;
    QString Movimento::*testo; // nullptr for an amount
    std::optional<Currency> Movimento::*importo;
};

QString cella(const std::optional<Currency> &c)
{
    return c ? importo::mostra(*c) : QString();
}

bool stampaLista(Stampa &s, float margine, const QString &titolo, const QList<Colonna> &colonne,
                 const QList<Movimento> &movimenti, const std::optional<QString> &saldo)
{
    s.Titolo(titolo);
    s.Orientation(2);
    const auto testata = [&](float lunghezzaRegola) {
        s.FontName(QStringLiteral("Arial"));
        s.FontBold(false);
        s.Fontsize(10);
        s.PrintCentre(s.PageWidth() / 2, 5, titolo);
        s.Fontsize(8);
        s.FontBold(true);
        for (const Colonna &c : colonne)
            s.PrintLeft(c.xIntestazione, 15, QString::fromUtf8(c.intestazione));
        s.FontBold(false);
        s.DrawWidth(2);
        s.PrintShape(margine, 19, lunghezzaRegola, 0);
    };
    const auto piede = [&](qint16 punti) {
        s.FontBold(false);
        s.Fontsize(punti);
        s.PrintCentre(s.PageWidth() / 2, s.PageHeight() - 10,
                      QStringLiteral("Pagina n. ") + QString::number(s.Page()));
    };
    testata(265);
    float y = 23;
    for (const Movimento &m : movimenti) {
        if (y >= 180) {
            piede(8);
            s.NewPage();
            testata(270);
            y = 23;
        }
        s.Fontsize(8);
        for (const Colonna &c : colonne) {
            const QString t = c.testo ? m.*(c.testo) : cella(m.*(c.importo));
            if (t.isEmpty())
                continue;
            if (c.destra)
                s.PrintRight(c.x, y, t);
            else
                s.PrintLeft(c.x, y, t);
        }
        y += 4;
    }
    if (saldo) {
        s.FontBold(true);
        s.Fontsize(12);
        s.PrintLeft(245, s.PageHeight() - 15, QStringLiteral("SALDO ") + *saldo);
    }
    piede(7);
    return s.EndDoc();
}

} // namespace

QList<Movimento> leggiMovimenti(const Recordset &rs)
{
    QList<Movimento> out;
    const auto indice = [&rs](const char *nome) { return rs.fieldIndex(QString::fromLatin1(nome)); };
    const int iData = indice("DataMovimento"), iNome = indice("Nominativo"), iCaus = indice("TipoOperazione"),
              iDesc = indice("Descrizione"), iNum = indice("Noperazione"), iIst = indice("Istituto"),
              iScad = indice("ScadenzaOp"), iDare = indice("Dare"), iAvere = indice("Avere");
    const auto data = [](const QVariant &v) { return Format(v, QStringLiteral("dd/mm/yyyy")); };
    const auto somma = [](const QVariant &v) -> std::optional<Currency> {
        if (isNull(v) || !IsNumeric(v))
            return std::nullopt;
        try {
            return CCur(v);
        } catch (const std::invalid_argument &) {
            return std::nullopt;
        }
    };
    const int n = rs.recordCount();
    for (int i = 0; i < n; ++i) {
        const auto v = [&](int f) { return f < 0 ? QVariant() : rs.valueAt(i, f); };
        out.append({data(v(iData)), CStr(v(iNome)), CStr(v(iCaus)), CStr(v(iDesc)), CStr(v(iNum)),
                    CStr(v(iIst)), data(v(iScad)), somma(v(iDare)), somma(v(iAvere))});
    }
    return out;
}

std::optional<Currency> saldoMovimenti(const QList<Movimento> &movimenti)
{
    std::optional<Currency> saldo = Currency();
    for (const Movimento &m : movimenti) {
        if (m.dare)
            saldo = importo::somma(*saldo, *m.dare);
        if (saldo && m.avere)
            saldo = importo::differenza(*saldo, *m.avere);
        if (!saldo)
            return std::nullopt;
    }
    return saldo;
}

bool stampaPrimaNota(Stampa &s, float margineSinistro, const QString &dal, const QString &al,
                     const QList<Movimento> &movimenti)
{
    const QList<Colonna> colonne = {
        {"Data Mov.", 16, 16, false, &Movimento::dataMovimento, nullptr},
        {"Nominativo", 35, 35, false, &Movimento::nominativo, nullptr},
        {"Causale", 75, 75, false, &Movimento::causale, nullptr},
        {"Descrizione", 115, 115, false, &Movimento::descrizione, nullptr},
        {"N° Effetto", 175, 175, false, &Movimento::numero, nullptr},
        {"Istituto", 195, 195, false, &Movimento::istituto, nullptr},
        {"Scad. Oper.", 225, 225, false, &Movimento::scadenza, nullptr},
        {"Dare", 250, 257, true, nullptr, &Movimento::dare},
        {"Avere", 270, 277, true, nullptr, &Movimento::avere},
    };
    const QString titolo =
        QStringLiteral("Stampa Contabile ") + QStringLiteral(" dal ") + dal + QStringLiteral(" al ") + al;
    return stampaLista(s, margineSinistro, titolo, colonne, movimenti, std::nullopt);
}

bool stampaEstrattoConto(Stampa &s, float margineSinistro, Conto conto, const QString &nome,
                         const QList<Movimento> &movimenti)
{
    const QList<Colonna> colonne = {
        {"Data Movimento", 16, 16, false, &Movimento::dataMovimento, nullptr},
        {"Descrizione", 40, 40, false, &Movimento::descrizione, nullptr},
        {"N Titolo", 120, 120, false, &Movimento::numero, nullptr},
        {"Banca", 150, 150, false, &Movimento::istituto, nullptr},
        {"Scadenza", 210, 210, false, &Movimento::scadenza, nullptr},
        {"Dare", 240, 247, true, nullptr, &Movimento::dare},
        {"Avere", 270, 277, true, nullptr, &Movimento::avere},
    };
    const QString titolo = (conto == Conto::Cliente ? QStringLiteral("Stampa Contabile Cliente: ")
                                                    : QStringLiteral("Stampa Contabile Fornitore: ")) +
                           QLatin1Char(' ') + nome;
    const std::optional<Currency> saldo = saldoMovimenti(movimenti);
    if (!saldo)
        return false;
    return stampaLista(s, margineSinistro, titolo, colonne, movimenti, importo::mostra(*saldo));
}
