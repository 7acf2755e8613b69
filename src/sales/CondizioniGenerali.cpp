/*
 * Holds the contract's clauses as literal text, already broken into printed lines and placed by
 * page and height. One function builds the list afresh on each call, because the vehicle is
 * spliced into the first clause. The entries run in printing order: page 2 from 20 mm down to 240,
 * then page 3 from 20 down to 130. The heights are plain numbers, not worked out from the number
 * of lines, so a clause that grows or shrinks means moving by hand the ones below it. Clause
 * numbers are typed into the headings, and the last clause refers back to some of them.
 */
#include "CondizioniGenerali.h"

namespace vendite {

// The vehicle is used as given, neither trimmed nor shortened, and affects only one line. That
// line has 33 fixed characters in front of it, so a Marca box filled to its 50 characters gives
// 83, well inside the 125 of the line printed below it. A caller passing longer text must mind the
// width, since a line is not wrapped. With an empty vehicle the line is still there and ends after
// "veicolo", so the lines below keep their places.
QList<Clausola> condizioniGenerali(const QString &veicolo)
{
    // The room for a clause is the distance to the next height: clause 3 has 18 lines between 84
    // and 169 mm, about 4.7 mm each, and clause 5 is the tightest with 6 lines in 28 mm. Adjacent
    // literals inside one QStringLiteral join into one printed line; the comma between entries
    // starts the next. The two empty QString() entries of clause 10 are blank lines and count in
    // its height. Its closing approval names clauses 2, 3, 5, 6 and 8 by number and title, so
    // renumbering or renaming a clause means changing that line too.
    return {
        {2,
         20,
         {QStringLiteral("1.   PREZZO"),
          QStringLiteral("Il  Prezzo  pattuito è  indicativo dei listini in vigore alla data dell'ordine e "
                         "non comprende "
                         "le spese di messa su strada, di trasferimento"),
          QStringLiteral("e/o immatricolazione del veicolo ") + veicolo,
          QStringLiteral(
              "Sono  a  cura  ed  a  carico del Cliente le imposte, le tasse e i diritti relativi al veicolo "
              "e ogni altro onere non indicato"),
          QStringLiteral("espressamente nell'ordine."),
          QStringLiteral(
              "Il prezzo pattuito della fornitura resta invariato fino alla consegna, salvo variazioni di "
              "imposte, tasse o diritti stabilite"),
          QStringLiteral("per legge dopo la data dell'ordine, che restano a carico del Cliente.")}},
        {2,
         54,
         {QStringLiteral("2.  CONSEGNA"),
          QStringLiteral(
              "La consegna si  intende, convenzionalmente, effettuata presso la sede del Venditore alla "
              "data indicata nell'ordine o comunicata"),
          QStringLiteral(
              "al Cliente. Il termine di consegna è indicativo: un ritardo non superiore a trenta giorni non "
              "dà diritto a risarcimento né"),
          QStringLiteral(
              "alla risoluzione del contratto; trascorso tale termine il Cliente può recedere dall'ordine "
              "con comunicazione scritta."),
          QStringLiteral(
              "Restano fermi, ove ne sussistano i presupposti, i diritti che la legge riconosce al Cliente "
              "consumatore."),
          QStringLiteral("Dal momento della consegna il veicolo è a rischio del Cliente.")}},
        {2,
         84,
         {QStringLiteral("3.  GARANZIA VEICOLO USATO"),
          QStringLiteral(
              "Ai sensi e per gli effetti degli artt. 1519 bis e seguenti del Codice Civile, ora artt. 128 "
              "e seguenti del Codice del Consumo"),
          QStringLiteral(
              "(D. Lgs. 6 settembre 2005 n. 206), il Venditore risponde verso il Cliente consumatore dei "
              "difetti di conformità esistenti"),
          QStringLiteral(
              "alla consegna del veicolo che si manifestino entro dodici mesi dalla consegna stessa, purché "
              "denunciati entro due mesi"),
          QStringLiteral(
              "dalla scoperta. La garanzia non copre le parti soggette a normale usura né i difetti dovuti "
              "a uso improprio, a incidenti,"),
          QStringLiteral(
              "a mancata manutenzione o a interventi eseguiti da officine non indicate dal Venditore."),
          QStringLiteral(
              "Le parti contraenti convengono che la durata della garanzia, trattandosi di bene usato, è "
              "ridotta a un anno dalla consegna"),
          QStringLiteral(
              "come consente l'art. 134 del Codice del Consumo, e che essa consiste nella riparazione o "
              "nella sostituzione delle parti"),
          QStringLiteral(
              "difettose, a scelta del Venditore, presso la sua sede o presso le officine che egli indica."),
          QStringLiteral(
              "L'acquirente, dichiara espressamente di aver preso visione del veicolo, di averlo provato e "
              "di averlo trovato di suo gradimento"),
          QStringLiteral(
              "nello stato d'uso in cui si trova, tenuto conto dell'età, dei chilometri percorsi e del "
              "prezzo pattuito."),
          QStringLiteral(
              "L'acquirente dichiara inoltre di sapere che il chilometraggio indicato è quello letto sul "
              "contachilometri e che il Venditore"),
          QStringLiteral(
              "non ne garantisce la corrispondenza con i chilometri percorsi dai precedenti proprietari."),
          QStringLiteral(
              "L'acquirente dichiara infine di aver ricevuto i documenti del veicolo in possesso del "
              "Venditore e di sapere che la garanzia"),
          QStringLiteral(
              "non si estende agli accessori non di serie, agli pneumatici, alla batteria, ai cristalli e "
              "all'impianto audio, né ai danni"),
          QStringLiteral(
              "indiretti, quali il fermo del veicolo, il noleggio di un veicolo sostitutivo o le spese di "
              "traino e di viaggio."),
          QStringLiteral(
              "Per far valere la garanzia il Cliente presenta il veicolo al Venditore con il presente "
              "ordine e con i documenti del veicolo;"),
          QStringLiteral("gli interventi eseguiti in garanzia non ne prolungano la durata.")}},
        {2,
         169,
         {QStringLiteral("4.  GARANZIA VEICOLO KM ZERO"),
          QStringLiteral(
              "Il Venditore garantisce il veicolo a chilometri zero, già immatricolato e mai usato su "
              "strada, dai difetti di fabbricazione"),
          QStringLiteral("e di montaggio alle condizioni della garanzia del Costruttore."),
          QStringLiteral(
              "La garanzia ha il valore temporale residuo calcolato dalla data di prima immatricolazione "
              "indicata sulla carta di circolazione,"),
          QStringLiteral("e non dalla data di consegna al Cliente."),
          QStringLiteral(
              "La  garanzia  decade se il veicolo è riparato o modificato da officine non autorizzate, se "
              "non sono eseguiti i tagliandi previsti"),
          QStringLiteral("dal Costruttore o se il veicolo è usato in competizioni o in modo improprio."),
          QStringLiteral(
              "La garanzia del Costruttore o Fornitore è prestata dalla sua rete di assistenza, alla quale "
              "il Cliente si rivolge direttamente"),
          QStringLiteral("con il libretto di garanzia e di manutenzione consegnato con il veicolo.")}},
        {2,
         212,
         {QStringLiteral("5.  FORZA MAGGIORE"),
          QStringLiteral(
              "Operano come cause di giustificazione del ritardo o della mancata consegna del veicolo, "
              "senza responsabilità del Venditore,"),
          QStringLiteral(
              "gli eventi di forza maggiore quali scioperi, incendi, alluvioni, provvedimenti delle "
              "autorità, ritardi o mancate forniture"),
          QStringLiteral(
              "del Costruttore o dell'importatore, interruzioni dei trasporti e ogni altro evento non "
              "imputabile al Venditore. In tali casi"),
          QStringLiteral(
              "il termine di consegna resta sospeso per la durata dell'evento; se questo si protrae oltre "
              "sessanta giorni, ciascuna parte può"),
          QStringLiteral(
              "recedere dal contratto con la sola restituzione delle somme versate, senza interessi.")}},
        {2,
         240,
         {QStringLiteral("6. DEPOSITO CAUZIONALE"),
          QStringLiteral(
              "A garanzia dell'accettazione dell'ordine il Cliente versa al Venditore, alla firma, il "
              "deposito cauzionale indicato come"),
          QStringLiteral("acconto, che è imputato al prezzo al ritiro del veicolo."),
          QStringLiteral(
              "In caso di mancato versamento del deposito cauzionale l'ordine non impegna il Venditore. "
              "Se il Cliente non ritira il veicolo"),
          QStringLiteral(
              "nei termini pattuiti o recede dall'ordine senza giusta causa, il Venditore può trattenere "
              "il deposito come caparra (art. 1385"),
          QStringLiteral(
              "del Codice Civile), salvo il maggior danno; se inadempiente è il Venditore, il Cliente ha "
              "diritto al doppio del deposito.")}},
        {3,
         20,
         {QStringLiteral("7.  PAGAMENTO E RITIRO DEL VEICOLO"),
          QStringLiteral(
              "Il Cliente si obbliga a pagare il prezzo pattuito alle condizioni indicate nell'ordine e a "
              "ritirare il veicolo entro otto giorni"),
          QStringLiteral(
              "dall'avviso che il veicolo è pronto per la consegna. Trascorso tale termine il Venditore "
              "può addebitargli le spese di custodia"),
          QStringLiteral(
              "e, dopo altri quindici giorni, considerare risolto il contratto per inadempimento del "
              "Cliente."),
          QStringLiteral(
              "A) Il pagamento del prezzo pattuito avviene in contanti nei limiti di legge, con assegno "
              "circolare, con bonifico bancario o"),
          QStringLiteral(
              "con un finanziamento concesso da un istituto scelto dal Cliente; il veicolo è venduto con "
              "riserva della proprietà (artt. 1523"),
          QStringLiteral("e seguenti del Codice Civile) fino al pagamento dell'intero prezzo. Il rifiuto del "
                         "finanziamento richiesto non libera"),
          QStringLiteral("il Cliente dall'obbligo di pagare il prezzo in altro modo."),
          QStringLiteral("B) Con il pagamento del prezzo il Cliente ritira il veicolo con i documenti di "
                         "circolazione; il Venditore non consegna"),
          QStringLiteral(
              "il veicolo prima di aver incassato l'intero prezzo e le spese a carico del Cliente. Al "
              "ritiro il Cliente verifica lo stato"),
          QStringLiteral(
              "del veicolo e la sua corrispondenza con l'ordine e firma la ricevuta di consegna; i vizi "
              "apparenti vanno segnalati per iscritto"),
          QStringLiteral("al momento del ritiro.")}},
        {3,
         77,
         {QStringLiteral("8.  VEICOLO USATO"),
          QStringLiteral(
              "In caso di presenza di veicolo usato in permuta, il cui valore è indicato nell'ordine come "
              "importo permuta, il Cliente:"),
          QStringLiteral(
              "a)  venderà e consegnerà al Venditore il veicolo usato al più tardi al ritiro del veicolo "
              "ordinato, libero da fermi e gravami,"),
          QStringLiteral(
              "in regola con la tassa automobilistica e nello stato d'uso in cui è stato valutato; "
              "differenze rilevanti nello stato o nei"),
          QStringLiteral("chilometri consentono al Venditore di rivedere il valore concordato;"),
          QStringLiteral(
              "b)  Conferirà al Venditore i documenti necessari al passaggio di proprietà del veicolo "
              "usato e risponderà dei vizi e delle"),
          QStringLiteral(
              "contestazioni del periodo anteriore alla consegna, comprese le sanzioni notificate anche "
              "dopo per fatti commessi prima"),
          QStringLiteral("della consegna del veicolo usato al Venditore.")}},
        {3,
         115,
         {QStringLiteral("9.  PATTUIZIONI COMPLEMENTARI"),
          QStringLiteral(
              "Eventuali pattuizioni addizionali o modifiche al presente ordine valgono solo se fatte per "
              "iscritto e firmate da entrambe le parti."),
          QStringLiteral(
              "Il Cliente prende atto che nessun incaricato del Venditore può assumere impegni diversi da "
              "quelli scritti nel presente ordine.")}},
        {3,
         130,
         {QStringLiteral("10. TRATTAMENTO DATI PERSONALI EX LEGGE 31.12.96 N. 675."),
          QStringLiteral(
              "I dati personali del Cliente sono trattati dal Venditore, titolare del trattamento, anche "
              "con strumenti elettronici, per eseguire"),
          QStringLiteral(
              "l'ordine e il contratto di vendita e per gli adempimenti amministrativi, contabili e "
              "fiscali, nel rispetto delle norme sulla"),
          QStringLiteral(
              "protezione dei dati personali; possono essere comunicati agli enti pubblici, agli istituti "
              "finanziari e ai professionisti che"),
          QStringLiteral(
              "intervengono nella pratica. Il Cliente può esercitare in ogni momento i diritti che la legge "
              "gli riconosce."),
          QString(),
          QStringLiteral(
              "Trattamento Dati Personali- Il Cliente dichiara di aver ricevuto l'informativa e acconsente "
              "al trattamento dei suoi dati personali"),
          QStringLiteral("per le finalità sopra indicate."), QString(),
          QStringLiteral(
              "Ai sensi e per gli effetti degli Art. 1341 e 1342 del Codice Civile il Cliente dichiara di "
              "aver letto le clausole seguenti e ne dà"),
          QStringLiteral(
              " espressa e specifica approvazione: 2. Consegna; 3. Garanzia veicolo usato; 5. Forza "
              "maggiore; 6. Deposito cauzionale; 8. Veicolo usato.")}},
    };
}

} // namespace vendite
