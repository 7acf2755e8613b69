#include "DocumentiFinestra.h"

#include <QPushButton>

#include "DocumentiPratica.h"
#include "DataControl.h"
#include "FatturaPratica.h"
#include "Database.h"
#include "Generale.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "frmPratica.h"

namespace {

DocumentiPratica::Valori valori(const frmPratica *w)
{
    auto t = [w](const char *name) { return fatturapratica::testoCasella(w, QString::fromLatin1(name)); };
    DocumentiPratica::Valori v;
    v.numRif = t("Text1");
    v.cognome = t("txtCognome");
    v.nome = t("txtNome");
    v.luogoNascita = t("txtNascita");
    v.dataNascita = t("txtDataNascita");
    v.cittaIntestatario = t("txtFields(31)");
    v.indirizzoIntestatario = t("txtFields(34)");
    v.marca = t("Combo5");
    v.modello = t("Text7");
    v.targa = t("txtFields(27)");
    v.telaio = t("txtFields(2)");
    v.immatricolazione = t("txtFields(65)");
    v.km = t("txtFields(55)");
    v.dataVendita = t("txtFields(74)");
    v.marcaPermuta = t("txtFields(22)");
    v.targaPermuta = t("txtFields(19)");
    v.fornitore = t("Text5");
    v.cittaFornitore = t("txtFields(4)");
    v.indirizzoFornitore = t("txtFields(15)");
    v.piFornitore = t("txtFields(58)");
    v.cv = t("txtFields(7)");
    return v;
}

// The company header of Data1; false, with the operator told, when the
// header was never filled in.
bool intestazione(frmPratica *w, DocumentiPratica::Intestazione &h)
{
    DataControl *dc = w->Data(1);
    Recordset *rs = dc ? dc->recordset() : nullptr;
    if (!rs || rs->bof() || rs->eof()) {
        MsgBox(
            QStringLiteral("Intestazione della ditta non compilata: inserirla con il pulsante INTESTAZIONE "
                           "prima di preparare i documenti !!!"),
            vb::Exclamation);
        return false;
    }
    auto campo = [rs](const char *nome) { return StrNonNull(rs->value(QString::fromUtf8(nome))); };
    h.ragioneSociale = campo("Ragione Sociale");
    h.nominativo = campo("Nominativo");
    h.cognome = campo("Cognome");
    h.nome = campo("Nome");
    h.indirizzo = campo("Indirizzo");
    h.citta = campo("Città");
    return true;
}

template <class Documento> void collega(frmPratica *w, int bottone, Documento documento)
{
    QPushButton *b = w->Command(bottone);
    if (!b)
        return;
    b->setEnabled(true);
    QObject::connect(b, &QPushButton::clicked, w, [w, documento] {
        DocumentiPratica::Intestazione h;
        if (intestazione(w, h))
            documento(valori(w), h);
    });
}

} // namespace

void attachDocumentiPratica(frmPratica *w)
{
    collega(w, 5, DocumentiPratica::dichiarazioneResponsabilita);
    collega(w, 6, DocumentiPratica::certificatoGaranzia);
    collega(w, 9, DocumentiPratica::dichiarazionePermuta);
    // The blank guarantee sheet needs neither the dossier nor the header.
    if (QPushButton *b = w->Command(10)) {
        b->setEnabled(true);
        QObject::connect(b, &QPushButton::clicked, w, [] { DocumentiPratica::schedaGaranzia(); });
    }
}
