/*
 * Parses an invoice with libxml2 and validates it against a schema kept in the program's
 * resources, collecting messages in a list that stays empty on success. The library's functions
 * are reached through objects bearing the same names, so validaSchema() first asks whether the
 * library can be loaded. schema() builds the compiled schema on the first request and keeps it for
 * the life of the process. Loading the schema and parsing the invoice each replace libxml2's
 * global entity loader for a while and then put the previous one back. raccogli() receives the
 * errors of all the stages.
 */
#include "SchemaFatturaPA.h"

#include <QFile>
#include <QHash>

#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>

#include "LibreriaDinamica.h"

namespace fatturapa {

namespace {

// The XML library, loaded by the first electronic invoice checked rather
// than at every start; the calls below use these, by the library's own names.
constexpr const char *kLibreria = "libxml2.so.2";
// The type comes from the libxml2 header and the string selects the symbol, and the compiler
// cannot check that the two agree. Unqualified calls in this namespace find these objects before
// the global functions. A further libxml2 function therefore needs its own entry here, or the call
// would go to the global function and require linking the library.
const libreria::Funzione<decltype(::xmlCtxtReadMemory)> xmlCtxtReadMemory{kLibreria, "xmlCtxtReadMemory"};
const libreria::Funzione<decltype(::xmlFreeDoc)> xmlFreeDoc{kLibreria, "xmlFreeDoc"};
const libreria::Funzione<decltype(::xmlFreeParserCtxt)> xmlFreeParserCtxt{kLibreria, "xmlFreeParserCtxt"};
const libreria::Funzione<decltype(::xmlFreeParserInputBuffer)> xmlFreeParserInputBuffer{
    kLibreria, "xmlFreeParserInputBuffer"};
const libreria::Funzione<decltype(::xmlGetExternalEntityLoader)> xmlGetExternalEntityLoader{
    kLibreria, "xmlGetExternalEntityLoader"};
const libreria::Funzione<decltype(::xmlInitParser)> xmlInitParser{kLibreria, "xmlInitParser"};
const libreria::Funzione<decltype(::xmlNewIOInputStream)> xmlNewIOInputStream{kLibreria,
                                                                              "xmlNewIOInputStream"};
const libreria::Funzione<decltype(::xmlNewParserCtxt)> xmlNewParserCtxt{kLibreria, "xmlNewParserCtxt"};
const libreria::Funzione<decltype(::xmlParserInputBufferCreateMem)> xmlParserInputBufferCreateMem{
    kLibreria, "xmlParserInputBufferCreateMem"};
const libreria::Funzione<decltype(::xmlSchemaFreeParserCtxt)> xmlSchemaFreeParserCtxt{
    kLibreria, "xmlSchemaFreeParserCtxt"};
const libreria::Funzione<decltype(::xmlSchemaFreeValidCtxt)> xmlSchemaFreeValidCtxt{kLibreria,
                                                                                    "xmlSchemaFreeValidCtxt"};
const libreria::Funzione<decltype(::xmlSchemaNewMemParserCtxt)> xmlSchemaNewMemParserCtxt{
    kLibreria, "xmlSchemaNewMemParserCtxt"};
const libreria::Funzione<decltype(::xmlSchemaNewValidCtxt)> xmlSchemaNewValidCtxt{kLibreria,
                                                                                  "xmlSchemaNewValidCtxt"};
const libreria::Funzione<decltype(::xmlSchemaParse)> xmlSchemaParse{kLibreria, "xmlSchemaParse"};
const libreria::Funzione<decltype(::xmlSchemaSetParserStructuredErrors)> xmlSchemaSetParserStructuredErrors{
    kLibreria, "xmlSchemaSetParserStructuredErrors"};
const libreria::Funzione<decltype(::xmlSchemaSetValidStructuredErrors)> xmlSchemaSetValidStructuredErrors{
    kLibreria, "xmlSchemaSetValidStructuredErrors"};
const libreria::Funzione<decltype(::xmlSchemaValidateDoc)> xmlSchemaValidateDoc{kLibreria,
                                                                                "xmlSchemaValidateDoc"};
const libreria::Funzione<decltype(::xmlSetExternalEntityLoader)> xmlSetExternalEntityLoader{
    kLibreria, "xmlSetExternalEntityLoader"};
const libreria::Funzione<decltype(::xmlSetStructuredErrorFunc)> xmlSetStructuredErrorFunc{
    kLibreria, "xmlSetStructuredErrorFunc"};

// These names are both the resource file names and the keys of schemi(), and caricaRisorsa()
// compares them with the last part of a requested location.
const char *const kSchema = "Schema_del_file_xml_FatturaPA_v1.2.2.xsd";
const char *const kFirma = "xmldsig-core-schema.xsd";

// The shipped schema files, by file name.
const QHash<QString, QByteArray> &schemi()
{
    static const QHash<QString, QByteArray> h = [] {
        QHash<QString, QByteArray> out;
        for (const char *nome : {kSchema, kFirma}) {
            QFile f(QStringLiteral(":/ruk/xsd/") + QLatin1String(nome));
            // A file that cannot be opened is skipped without a message; schema() then finds an
            // empty text in its place.
            if (f.open(QIODevice::ReadOnly))
                out.insert(QLatin1String(nome), f.readAll());
        }
        return out;
    }();
    return h;
}

// Serves the imported signature schema from the resources and refuses
// every other external resource.
xmlParserInputPtr caricaRisorsa(const char *url, const char *, xmlParserCtxtPtr ctxt)
{
    // Only the part after the last slash counts, so a/b/xmldsig-core-schema.xsd finds the shipped
    // file whatever the path. A null url becomes an empty name, which is not in the table.
    const QString nome = QString::fromUtf8(url ? url : "").section(QLatin1Char('/'), -1);
    const auto it = schemi().constFind(nome);
    if (it == schemi().constEnd())
        return nullptr;
    // A copy: static buffers are mis-read by this libxml2 version.
    xmlParserInputBufferPtr buf =
        xmlParserInputBufferCreateMem(it->constData(), int(it->size()), XML_CHAR_ENCODING_NONE);
    if (!buf)
        return nullptr;
    xmlParserInputPtr in = xmlNewIOInputStream(ctxt, buf, XML_CHAR_ENCODING_NONE);
    // A stream that was created owns the buffer and frees it with itself, so the buffer is
    // released here only when there is no stream.
    if (!in)
        xmlFreeParserInputBuffer(buf);
    return in;
}

void raccogli(void *dati, xmlErrorPtr e)
{
    if (!e || !e->message)
        return;
    // Each place that registers this callback has to pass a QStringList as its data, because the
    // cast cannot check it.
    auto *lista = static_cast<QStringList *>(dati);
    QString testo = QString::fromUtf8(e->message).trimmed();
    if (e->line > 0)
        testo = QStringLiteral("riga %1: %2").arg(e->line).arg(testo);
    lista->append(testo);
}

// Parsed once per process; nullptr when the shipped files are unusable.
xmlSchemaPtr schema(QStringList &errori)
{
    static xmlSchemaPtr s = nullptr;
    static bool provato = false;
    static QStringList erroriCaricamento;
    if (!provato) {
        // Set before the attempt, so a failed load is not tried again for the rest of the process.
        provato = true;
        xmlInitParser();
        const QByteArray testo = schemi().value(QLatin1String(kSchema));
        if (!testo.isEmpty()) {
            const xmlExternalEntityLoader prima = xmlGetExternalEntityLoader();
            // Has to be in place before xmlSchemaParse(), which resolves the schema's imports
            // while it runs.
            xmlSetExternalEntityLoader(caricaRisorsa);
            xmlSchemaParserCtxtPtr pc = xmlSchemaNewMemParserCtxt(testo.constData(), int(testo.size()));
            if (pc) {
                xmlSchemaSetParserStructuredErrors(pc, raccogli, &erroriCaricamento);
                s = xmlSchemaParse(pc);
                xmlSchemaFreeParserCtxt(pc);
            }
            xmlSetExternalEntityLoader(prima);
        }
    }
    if (!s) {
        errori << QStringLiteral("Lo schema FatturaPA del programma non si può caricare");
        // The messages of the single attempt are kept, so every later check reports the same cause
        // as the first. If the schema did load, they are not passed on.
        errori << erroriCaricamento;
    }
    return s;
}

} // namespace

bool validatoreDisponibile(QString *errore)
{
    return libreria::disponibile(kLibreria, errore);
}

QStringList validaSchema(const QByteArray &xml)
{
    if (QString manca; !validatoreDisponibile(&manca))
        return {manca};
    QStringList errori;
    xmlSchemaPtr s = schema(errori);
    if (!s)
        return errori;

    // The file refers to nothing outside itself: no network, no entities.
    const xmlExternalEntityLoader prima = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(
        [](const char *, const char *, xmlParserCtxtPtr) -> xmlParserInputPtr { return nullptr; });
    xmlParserCtxtPtr pc = xmlNewParserCtxt();
    xmlDocPtr doc = nullptr;
    if (pc) {
        // The handler keeps a pointer to the local list, so it has to be removed before this
        // function returns.
        xmlSetStructuredErrorFunc(&errori, raccogli);
        // The name serves only as a label for the document. The null encoding leaves libxml2 to
        // take it from the document itself.
        doc = xmlCtxtReadMemory(pc, xml.constData(), int(xml.size()), "fattura.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOWARNING);
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        xmlFreeParserCtxt(pc);
    }
    xmlSetExternalEntityLoader(prima);
    if (!doc) {
        // An empty list means acceptance to the caller, so a failure that produced no message must
        // add one. This also covers a parser context that could not be created.
        if (errori.isEmpty())
            errori << QStringLiteral("il file non è un documento XML");
        return errori;
    }

    xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(s);
    if (!vc) {
        xmlFreeDoc(doc);
        return {QStringLiteral("Lo schema FatturaPA del programma non si può usare")};
    }
    xmlSchemaSetValidStructuredErrors(vc, raccogli, &errori);
    const int esito = xmlSchemaValidateDoc(vc, doc);
    xmlSchemaFreeValidCtxt(vc);
    // The document and the validation context belong to this call, while the schema stays with
    // schema() for the next one.
    xmlFreeDoc(doc);
    // xmlSchemaValidateDoc() returns 0 for a valid document, a positive code for an invalid one
    // and a negative one for an internal failure; the last two are both refusals.
    if (esito != 0 && errori.isEmpty())
        errori << QStringLiteral("il file non rispetta lo schema FatturaPA");
    return errori;
}

} // namespace fatturapa
