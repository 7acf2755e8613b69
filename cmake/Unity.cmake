# With CMAKE_UNITY_BUILD (the test command sets it) each target compiles its
# sources in batches, one compiler run per batch: Qt's and the test
# framework's headers are parsed once a batch instead of once a source, which
# is most of a from-scratch build. A developer's build compiles each source
# alone, so a source that leans on another's includes still fails there.
#
# Sources that define a file-local name another source of their target
# defines too (an anonymous-namespace helper, a constant) compile alone.
set(_ruk_unity_alone
  src/dossier/TargaPratica.cpp
  src/forms/frmAllegatoD.cpp src/forms/frmEsenzioneIpt.cpp src/forms/frmModTT.cpp
  src/forms/frmRappresentante.cpp src/forms/frmResidenza.cpp src/forms/frmTargaProva.cpp
  src/forms/PagineDichiarazioni.cpp src/forms/frmModello.cpp
  src/invoicerecord/PaginaFatturaPratica.cpp src/invoicerecord/VenditaPratica.cpp src/invoicerecord/RateFattura.cpp
  src/invoicerecord/RicercaTarga.cpp src/invoicing/StampaFattura.cpp
  src/listings/FiltroElenchi.cpp
  src/pdf/clsPDFCreatorFonts.cpp src/pdf/clsPDFCreatorImages.cpp
  src/platform/LibreriaDinamica.cpp src/platform/VerificaCaselle.cpp src/platform/Format.cpp
  src/registers/frmIntestazione.cpp
  src/sales/frmPraticaNolo.cpp src/sales/frmTrasporto.cpp src/sales/frmContratto.cpp src/sales/frmVeicoli.cpp
  src/sales/StampaBolla.cpp src/sales/NoleggioTable.cpp src/sales/SalesTables.cpp
  src/scanning/mdlTwain.cpp
  src/shell/frmGestPass.cpp src/shell/frmLogin.cpp
  src/suspension/StampaElencoEsenzione.cpp src/suspension/frmEsenzione1.cpp src/suspension/FileEsenzione.cpp
  tests/data/OrderWalkTest.cpp tests/data/NumeriTenutiTest.cpp tests/data/ImportoTest.cpp tests/data/CollazioneArchivioTest.cpp
  tests/data/RecordsetReopenTest.cpp tests/data/ParseTest.cpp tests/data/NumeroSuccessivoTest.cpp
  tests/dossier/RtfDocumentiTest.cpp tests/dossier/SchedaPraticaStampaTest.cpp
  tests/einvoice/InterruzioneTest.cpp tests/einvoice/AltreFinestreTest.cpp tests/einvoice/BolloTest.cpp
  tests/invoicing/TotaliFatturaTest.cpp tests/invoicing/NumeriFatturaTest.cpp tests/invoicing/TotaliProvvigioniTest.cpp
  tests/invoicing/OgniLuogoFatturaTest.cpp tests/invoicing/QuotaRitenutaTest.cpp
  tests/pdf/PdfTextTest.cpp
  tests/platform/GuardiaTest.cpp tests/platform/VitaRecordTest.cpp
  tests/printouts/PercorsiAltri.cpp tests/printouts/OgniNumeroTest.cpp
  tests/registers/ClientiCodiceFiscaleTest.cpp tests/registers/ClientiWindowTest.cpp
  tests/registers/RegistroConfigTest.cpp
  tests/sales/StampaPreventivoTest.cpp tests/sales/ContrattoTest.cpp tests/sales/OrdineAcquistoTest.cpp
  tests/shell/AvviiInterrottiTest.cpp tests/shell/TastieraFinestreTest.cpp tests/shell/OgniCasellaTest.cpp
  tests/shell/OgniTargaTest.cpp tests/shell/SequenzeOperatoreTest.cpp
  tests/sales/LegamiFlottaTest.cpp
  tests/suspension/WindowsTest.cpp tests/suspension/EntriesTest.cpp)

# GCC checks that a type of a header has no base or member local to one file
# (-Wsubobject-linkage), and takes every source of a batch for a header: the
# check is left off inside a batch's sources, whose types may well be local to
# them. A source compiled alone, and every developer's build, still has it.
set(_ruk_unity_before "#ifdef __cplusplus\n#pragma GCC diagnostic push\n#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"\n#endif")
set(_ruk_unity_after "#ifdef __cplusplus\n#pragma GCC diagnostic pop\n#endif")

# Marks them in the folder of each target given (file properties belong to
# the folder that made the target).
function(ruk_unity_alone)
  set(_files "")
  foreach(_f IN LISTS _ruk_unity_alone)
    list(APPEND _files ${PROJECT_SOURCE_DIR}/${_f})
  endforeach()
  foreach(t IN LISTS ARGN)
    if(TARGET ${t})
      set_source_files_properties(${_files} TARGET_DIRECTORY ${t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      set_target_properties(${t} PROPERTIES UNITY_BUILD_CODE_BEFORE_INCLUDE "${_ruk_unity_before}"
        UNITY_BUILD_CODE_AFTER_INCLUDE "${_ruk_unity_after}")
    endif()
  endforeach()
endfunction()

# Every target made in a folder and the folders under it.
function(ruk_targets_under dir out)
  get_property(_all DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subs)
    ruk_targets_under(${_sub} _more)
    list(APPEND _all ${_more})
  endforeach()
  set(${out} ${_all} PARENT_SCOPE)
endfunction()
