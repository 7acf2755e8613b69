/*
 * Offers the places a printout can go and stores the chosen one in the settings. The constructor
 * builds and wires the window but leaves the list empty, so carica has to run before the operator
 * sees it. Each row carries in Qt::UserRole the value that the settings keep: empty for the
 * system's default, the PDF name, or a queue's name. carica writes these values, scelta reads back
 * the selected one and conferma stores it, so the text shown can change freely without touching
 * what is saved.
 */
#include "frmStampante.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>

#include "PrintService.h"
#include "Printer.h"
#include "Settings.h"

namespace {

QFont carattere(bool grassetto)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(9.75);
    f.setBold(grassetto);
    return f;
}

// Used both as the PDF row's value and in the comparison with the settings, so the two cannot
// drift apart.
const QString kPdf = QString::fromLatin1(pdfPrinterName);

// Building the item with the list as parent appends it and hands its ownership to the list.
void aggiungi(QListWidget *lista, const QString &testo, const QString &valore)
{
    auto *voce = new QListWidgetItem(testo, lista);
    voce->setData(Qt::UserRole, valore);
}

} // namespace

frmStampante::frmStampante()
{
    setObjectName(QStringLiteral("frmStampante"));
    setWindowTitle(QStringLiteral("Stampante"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(tw(6600), tw(4800));
    setBordoFisso(true);
    createControls();
    createConnections();
    centerOnScreen();
}

// Returns a reference to one static function, so assigning to it replaces the reader for every
// window from then on.
std::function<frmStampante::Code()> &frmStampante::leggiCode()
{
    static std::function<Code()> lettore = [] {
        const printservice::Queues q = printservice::listQueues();
        return Code{q.names, q.defaultName, q.answered};
    };
    return lettore;
}

void frmStampante::createControls()
{
    Label1 = new QLabel(QStringLiteral("Scegliere dove vanno le stampe:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(carattere(true));
    placeTwips(Label1, 120, 120, 6360, 300);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(carattere(false));
    placeTwips(List1, 120, 480, 6360, 3480);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setFont(carattere(true));
    cmdOK->setDefault(true);
    placeTwips(cmdOK, 1680, 4080, 1500, 480);

    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setFont(carattere(true));
    placeTwips(cmdAnnulla, 3420, 4080, 1500, 480);
}

void frmStampante::createConnections()
{
    connect(cmdOK, &QPushButton::clicked, this, &frmStampante::conferma);
    connect(cmdAnnulla, &QPushButton::clicked, this, &Form::unload);
    // Esc is Annulla, as in every choice of the system.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &Form::unload);
    connect(List1, &QListWidget::itemDoubleClicked, this, &frmStampante::conferma);
}

void frmStampante::carica()
{
    List1->clear();
    // The first call fetches the reader, the second runs it. One answer serves all rows, so they
    // agree with each other.
    const Code code = leggiCode()();
    const QString silenzio = QStringLiteral("il servizio di stampa non risponde");
    aggiungi(List1,
             !code.risponde ? QStringLiteral("Stampante predefinita del sistema (%1: file PDF)").arg(silenzio)
             : code.predefinita.isEmpty()
                 ? QStringLiteral("Stampante predefinita del sistema (nessuna: file PDF)")
                 : QStringLiteral("Stampante predefinita del sistema (%1)").arg(code.predefinita),
             QString());
    for (const QString &nome : code.nomi)
        aggiungi(List1, nome, nome);
    aggiungi(List1, QStringLiteral("PDF (un file per stampa nella cartella Stampe)"), kPdf);

    // A queue named in the settings that the system no longer has stays
    // visible, so the operator sees why nothing prints there.
    const QString attuale = Settings::instance().printerName();
    // With the service silent, whether it still has the queue is not known.
    if (!attuale.isEmpty() && attuale != kPdf && !code.nomi.contains(attuale))
        aggiungi(List1,
                 code.risponde ? QStringLiteral("%1 (non trovata)").arg(attuale)
                               : QStringLiteral("%1 (%2)").arg(attuale, silenzio),
                 attuale);
    // An empty setting matches the first row, whose value is empty. A named queue has a row by
    // now, either listed or added just above.
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->data(Qt::UserRole).toString() == attuale)
            List1->setCurrentRow(i);
}

// With no row selected the stored setting comes back, so OK then leaves it as it was.
QString frmStampante::scelta() const
{
    const QListWidgetItem *voce = List1->currentItem();
    return voce ? voce->data(Qt::UserRole).toString() : Settings::instance().printerName();
}

void frmStampante::conferma()
{
    Settings::instance().setPrinterName(scelta());
    unload();
}
