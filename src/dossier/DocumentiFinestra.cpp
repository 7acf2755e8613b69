#include "DocumentiFinestra.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "CompilaDocumento.h"
#include "DataControl.h"
#include "Database.h"
#include "Generale.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "frmPratica.h"

namespace {

QString testo(QLineEdit *box)
{
    return box ? box->text() : QString();
}

DocumentiPratica::Valori valori(frmPratica *w)
{
    DocumentiPratica::Valori v;
    v.numRif = testo(w->Text(1));
    v.cognome = testo(w->txtCognome());
    v.nome = testo(w->txtNome());
    v.luogoNascita = testo(w->txtNascita());
    v.dataNascita = testo(w->txtDataNascita());
    v.cittaIntestatario = testo(w->txtFields(31));
    v.indirizzoIntestatario = testo(w->txtFields(34));
    v.marca = w->Combo(5) ? w->Combo(5)->currentText() : QString();
    v.modello = testo(w->Text(7));
    v.targa = testo(w->txtFields(27));
    v.telaio = testo(w->txtFields(2));
    v.immatricolazione = testo(w->txtFields(65));
    v.km = testo(w->txtFields(55));
    v.dataVendita = testo(w->txtFields(74));
    v.marcaPermuta = testo(w->txtFields(22));
    v.targaPermuta = testo(w->txtFields(19));
    v.fornitore = testo(w->Text(5));
    v.cittaFornitore = testo(w->txtFields(4));
    v.indirizzoFornitore = testo(w->txtFields(15));
    v.piFornitore = testo(w->txtFields(58));
    v.cv = testo(w->txtFields(7));
    return v;
}

// The company header of Data1; false, with the operator told, when the
// header was never filled in.
bool intestazione(frmPratica *w, DocumentiPratica::Intestazione &h)
{
    DataControl *dc = w->Data(1);
    Recordset *rs = dc ? dc->recordset() : nullptr;
    if (!rs || rs->bof() || rs->eof()) {
        MsgBox(QStringLiteral("Intestazione della ditta non compilata: inserirla con il pulsante INTESTAZIONE "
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
