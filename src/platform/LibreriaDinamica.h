#pragma once
// A system library that only a few windows need (the print service, the
// scanner, the spreadsheet writer) is loaded the first time one of its
// functions is called, not at every start: the start maps only what the
// log-in needs. A library that is missing is named in an Italian message
// when it is needed, and nothing else of the program is held up by it.
#include <QString>
#include <atomic>
#include <stdexcept>

namespace libreria {

// The library or one of its functions cannot be loaded; what() is the
// operator's message, in Italian.
class Mancante : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The address of `nome` in the library `soname` (its run-time name, e.g.
// "libcups.so.2"), loaded once for the whole program. Throws Mancante.
void *simbolo(const char *soname, const char *nome);

// Whether the library can be loaded; when not, why in *errore.
bool disponibile(const char *soname, QString *errore = nullptr);

template <typename F> class Funzione;

// One function of a library loaded when first called. Declared with the
// same name as the library's own function inside the code that calls it,
// the calls stay as the library's documentation writes them:
//   const libreria::Funzione<decltype(::cupsServer)> cupsServer{"libcups.so.2", "cupsServer"};
template <typename R, typename... A> class Funzione<R(A...)>
{
public:
    constexpr Funzione(const char *soname, const char *nome) : m_soname(soname), m_nome(nome) {}

    R operator()(A... argomenti) const
    {
        Puntatore f = m_funzione.load(std::memory_order_acquire);
        if (!f) {
            f = reinterpret_cast<Puntatore>(simbolo(m_soname, m_nome));
            m_funzione.store(f, std::memory_order_release);
        }
        return f(argomenti...);
    }

private:
    using Puntatore = R (*)(A...);
    const char *m_soname;
    const char *m_nome;
    mutable std::atomic<Puntatore> m_funzione{nullptr};
};

} // namespace libreria
