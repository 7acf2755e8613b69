/*
 * Builds the invoice as a tree of nodes, then prints that tree as XML text and encodes it.
 * header() and body() copy values from the document into the tree, and scrivi() walks it depth
 * first. Children are printed in the order they were added, and the schema prescribes the order of
 * elements, so the lines of the builders cannot be rearranged freely. Values stay raw in the tree
 * and are escaped once, when a leaf is printed. Nothing is checked on the way: an empty required
 * value comes out as an empty element.
 */
#include "FatturaPA.h"

#include "Importo.h"

#include <vector>

namespace fatturapa {

namespace {

// One element: either a value or children.
struct Nodo {
    // Printed without escaping, so it must already be a valid element name.
    QString nome;
    QString valore;
    std::vector<Nodo> figli;
    // Decides alone how scrivi() prints the node: a leaf shows valore and ignores figli, a group
    // shows figli and ignores valore. A group without children still gets its opening and closing
    // tags.
    bool foglia = true;

    // A reference valid until the next child is added to this node.
    Nodo &gruppo(const QString &n)
    {
        // Adding a node can make the vector move those it already holds, which is what ends the
        // life of earlier references.
        figli.push_back(Nodo{n, {}, {}, false});
        return figli.back();
    }
    // A required element: written even if empty (the builder never lets
    // that happen).
    void campo(const QString &n, const QString &v) { figli.push_back(Nodo{n, v, {}, true}); }
    // An optional element: left out without a value.
    void opzionale(const QString &n, const QString &v)
    {
        if (!v.isEmpty())
            campo(n, v);
    }
};

// Only the root carries the p prefix. No default namespace is declared, so the elements below it,
// printed without a prefix, belong to no namespace.
const char *const kPrologo = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<p:FatturaElettronica versione=\"FPR12\""
                             " xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\""
                             " xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\""
                             " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n";
// Must name the same element, prefix included, that kPrologo opens.
const char *const kChiusura = "</p:FatturaElettronica>\r\n";

// Calls itself one level deeper for each child. scriviXml() starts at level 1, so the two main
// parts sit four blanks inside the root, and a node at level 3 gets twelve.
void scrivi(const Nodo &n, int livello, QString &out)
{
    const QString rientro(livello * 4, QLatin1Char(' '));
    if (n.foglia) {
        // The tags and the value share one line because blanks or line ends added between them
        // would become part of the value.
        out += rientro + QLatin1Char('<') + n.nome + QLatin1Char('>') + escapeXml(n.valore) +
               QStringLiteral("</") + n.nome + QStringLiteral(">\r\n");
        return;
    }
    out += rientro + QLatin1Char('<') + n.nome + QStringLiteral(">\r\n");
    for (const Nodo &f : n.figli)
        scrivi(f, livello + 1, out);
    out += rientro + QStringLiteral("</") + n.nome + QStringLiteral(">\r\n");
}

void idFiscale(Nodo &padre, const IdFiscale &id)
{
    Nodo &n = padre.gruppo(QStringLiteral("IdFiscaleIVA"));
    n.campo(QStringLiteral("IdPaese"), id.paese);
    n.campo(QStringLiteral("IdCodice"), id.codice);
}

void anagrafica(Nodo &padre, const Anagrafica &a)
{
    Nodo &n = padre.gruppo(QStringLiteral("Anagrafica"));
    // The two forms exclude each other: when denominazione is filled, nome and cognome are ignored
    // even if they hold something.
    if (!a.denominazione.isEmpty()) {
        n.campo(QStringLiteral("Denominazione"), a.denominazione);
    } else {
        n.campo(QStringLiteral("Nome"), a.nome);
        n.campo(QStringLiteral("Cognome"), a.cognome);
    }
}

void sede(Nodo &padre, const Sede &s)
{
    Nodo &n = padre.gruppo(QStringLiteral("Sede"));
    n.campo(QStringLiteral("Indirizzo"), s.indirizzo);
    n.opzionale(QStringLiteral("NumeroCivico"), s.numeroCivico);
    n.campo(QStringLiteral("CAP"), s.cap);
    n.campo(QStringLiteral("Comune"), s.comune);
    n.opzionale(QStringLiteral("Provincia"), s.provincia);
    n.campo(QStringLiteral("Nazione"), s.nazione);
}

Nodo header(const Documento &d)
{
    Nodo h{QStringLiteral("FatturaElettronicaHeader"), {}, {}, false};

    Nodo &tx = h.gruppo(QStringLiteral("DatiTrasmissione"));
    // idt is filled completely before tx gets its next child, because that addition may move the
    // node idt refers to. The same order is kept for the other nested groups.
    Nodo &idt = tx.gruppo(QStringLiteral("IdTrasmittente"));
    idt.campo(QStringLiteral("IdPaese"), d.trasmittente.paese);
    idt.campo(QStringLiteral("IdCodice"), d.trasmittente.codice);
    tx.campo(QStringLiteral("ProgressivoInvio"), d.progressivoInvio);
    tx.campo(QStringLiteral("FormatoTrasmissione"), QStringLiteral("FPR12"));
    tx.campo(QStringLiteral("CodiceDestinatario"), d.codiceDestinatario);
    tx.opzionale(QStringLiteral("PECDestinatario"), d.pecDestinatario);

    Nodo &ced = h.gruppo(QStringLiteral("CedentePrestatore"));
    Nodo &cedAna = ced.gruppo(QStringLiteral("DatiAnagrafici"));
    idFiscale(cedAna, d.cedenteIva);
    cedAna.opzionale(QStringLiteral("CodiceFiscale"), d.cedenteCodiceFiscale);
    anagrafica(cedAna, d.cedente);
    cedAna.campo(QStringLiteral("RegimeFiscale"), d.regimeFiscale);
    // cedAna must not be used from here on, since Sede becomes its sibling inside ced.
    sede(ced, d.cedenteSede);
    if (d.rea) {
        Nodo &rea = ced.gruppo(QStringLiteral("IscrizioneREA"));
        rea.campo(QStringLiteral("Ufficio"), d.rea->ufficio);
        rea.campo(QStringLiteral("NumeroREA"), d.rea->numero);
        // Tests presence and not the amount, so a capital of zero is still written.
        if (d.rea->capitaleSociale)
            rea.campo(QStringLiteral("CapitaleSociale"), ::importo::decimale(*d.rea->capitaleSociale));
        rea.opzionale(QStringLiteral("SocioUnico"), d.rea->socioUnico);
        rea.campo(QStringLiteral("StatoLiquidazione"), d.rea->statoLiquidazione);
    }

    Nodo &ces = h.gruppo(QStringLiteral("CessionarioCommittente"));
    Nodo &cesAna = ces.gruppo(QStringLiteral("DatiAnagrafici"));
    // When both identifiers are present both are written, the VAT number first.
    if (d.cessionarioIva)
        idFiscale(cesAna, *d.cessionarioIva);
    cesAna.opzionale(QStringLiteral("CodiceFiscale"), d.cessionarioCodiceFiscale);
    anagrafica(cesAna, d.cessionario);
    sede(ces, d.cessionarioSede);
    return h;
}

Nodo body(const Documento &d)
{
    Nodo b{QStringLiteral("FatturaElettronicaBody"), {}, {}, false};

    Nodo &gen = b.gruppo(QStringLiteral("DatiGenerali")).gruppo(QStringLiteral("DatiGeneraliDocumento"));
    gen.campo(QStringLiteral("TipoDocumento"), d.tipoDocumento);
    gen.campo(QStringLiteral("Divisa"), QStringLiteral("EUR"));
    // An invalid QDate converts to an empty string and would leave the element empty.
    gen.campo(QStringLiteral("Data"), d.data.toString(QStringLiteral("yyyy-MM-dd")));
    gen.campo(QStringLiteral("Numero"), d.numero);
    if (d.ritenuta) {
        Nodo &r = gen.gruppo(QStringLiteral("DatiRitenuta"));
        r.campo(QStringLiteral("TipoRitenuta"), d.ritenuta->tipo);
        r.campo(QStringLiteral("ImportoRitenuta"), ::importo::decimale(d.ritenuta->importo));
        r.campo(QStringLiteral("AliquotaRitenuta"), ::importo::decimale(d.ritenuta->aliquota));
        r.campo(QStringLiteral("CausalePagamento"), d.ritenuta->causale);
    }
    // The amount's presence is the switch for the whole group; there is no separate flag for the
    // stamp duty.
    if (d.bollo) {
        Nodo &r = gen.gruppo(QStringLiteral("DatiBollo"));
        r.campo(QStringLiteral("BolloVirtuale"), QStringLiteral("SI"));
        r.campo(QStringLiteral("ImportoBollo"), ::importo::decimale(*d.bollo));
    }
    if (d.importoTotale)
        gen.campo(QStringLiteral("ImportoTotaleDocumento"), ::importo::decimale(*d.importoTotale));

    // Added before the loops, so the group exists even when the document has no lines and no
    // summaries. Lines come first and summaries after them, both as direct children.
    Nodo &beni = b.gruppo(QStringLiteral("DatiBeniServizi"));
    int numero = 0;
    for (const Linea &l : d.linee) {
        Nodo &n = beni.gruppo(QStringLiteral("DettaglioLinee"));
        // A positive number is taken as it is and also becomes the base for the next line. Lines
        // holding 1, 0, 5, 0 are numbered 1, 2, 5, 6. Repeated or falling numbers are not
        // detected.
        numero = l.numero > 0 ? l.numero : numero + 1;
        n.campo(QStringLiteral("NumeroLinea"), QString::number(numero));
        n.campo(QStringLiteral("Descrizione"), l.descrizione);
        n.campo(QStringLiteral("Quantita"), QStringLiteral("1.00"));
        n.campo(QStringLiteral("UnitaMisura"), QStringLiteral("NM"));
        n.campo(QStringLiteral("PrezzoUnitario"), ::importo::decimale(l.prezzo));
        n.campo(QStringLiteral("PrezzoTotale"), ::importo::decimale(l.prezzo));
        n.campo(QStringLiteral("AliquotaIVA"), ::importo::decimale(l.aliquota));
        if (l.ritenuta)
            n.campo(QStringLiteral("Ritenuta"), QStringLiteral("SI"));
        n.opzionale(QStringLiteral("Natura"), l.natura);
    }
    for (const Riepilogo &r : d.riepiloghi) {
        Nodo &n = beni.gruppo(QStringLiteral("DatiRiepilogo"));
        n.campo(QStringLiteral("AliquotaIVA"), ::importo::decimale(r.aliquota));
        n.opzionale(QStringLiteral("Natura"), r.natura);
        n.campo(QStringLiteral("ImponibileImporto"), ::importo::decimale(r.imponibile));
        n.campo(QStringLiteral("Imposta"), ::importo::decimale(r.imposta));
        // When the flag is false the element is left out altogether; no other code is written in
        // its place.
        if (r.esigibilitaImmediata)
            n.campo(QStringLiteral("EsigibilitaIVA"), QStringLiteral("I"));
        n.opzionale(QStringLiteral("RiferimentoNormativo"), r.riferimentoNormativo);
    }

    if (d.pagamento) {
        Nodo &p = b.gruppo(QStringLiteral("DatiPagamento"));
        p.campo(QStringLiteral("CondizioniPagamento"), d.pagamento->condizioni);
        Nodo &det = p.gruppo(QStringLiteral("DettaglioPagamento"));
        det.campo(QStringLiteral("ModalitaPagamento"), d.pagamento->modalita);
        det.campo(QStringLiteral("ImportoPagamento"), ::importo::decimale(d.pagamento->importo));
        det.opzionale(QStringLiteral("IstitutoFinanziario"), d.pagamento->istitutoFinanziario);
    }
    return b;
}

} // namespace

// Works in a single pass over the source, so the ampersand of an entity just written is not
// escaped again. A value that already contains an entity is treated as plain text and its
// ampersand is escaped too.
QString escapeXml(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '\'':
            out += QStringLiteral("&apos;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        // The two halves of a surrogate pair pass through here one after the other and stay
        // together.
        default:
            out += c;
        }
    }
    return out;
}

QByteArray scriviXml(const Documento &doc)
{
    QString testo = QString::fromLatin1(kPrologo);
    scrivi(header(doc), 1, testo);
    scrivi(body(doc), 1, testo);
    testo += QString::fromLatin1(kChiusura);
    // The prologue declares UTF-8, so this conversion and that declaration have to change
    // together.
    return testo.toUtf8();
}

} // namespace fatturapa
