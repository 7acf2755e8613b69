#pragma once
// Pictures the style draws (a scroll bar, a heading, a button), kept for
// their options and copied at the next paint: the style draws a long line or
// a bar through spans the painter hands out to other threads, and lays a
// caption out anew each time, which cost more than copying the picture at
// each repaint of a list.

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace disegni {

// The kept pictures of one kind of option (the latest `kQuante`). A picture
// is drawn over `fondo`; one not opaque all over is not kept (its copy would
// not look the same on another background): the style draws it each time,
// as before.
template <class Opzione, bool (*uguali)(const Opzione &, const Opzione &), std::size_t kQuante> class Copie
{
public:
    // The picture `disegna` makes of `opt` (its rect at the origin) in
    // `stile` at `scala` over `fondo`, drawn now when not kept; null when not kept.
    static const QImage *di(QStyle *stile, qreal scala, const Opzione &opt,
                            const std::function<void(QPainter *)> &disegna, QColor fondo = Qt::transparent)
    {
        std::vector<std::unique_ptr<Disegno>> &fatti = tutti();
        const QRgb sotto = fondo.rgba();
        for (auto it = fatti.begin(); it != fatti.end(); ++it)
            if ((*it)->stile == stile && (*it)->scala == scala && (*it)->fondo == sotto &&
                uguali((*it)->opt, opt)) {
                std::rotate(it, it + 1, fatti.end());
                return fatti.back()->immagine.isNull() ? nullptr : &fatti.back()->immagine;
            }
        auto d = std::make_unique<Disegno>(Disegno{
            stile, opt, scala, sotto, QImage(opt.rect.size() * scala, QImage::Format_ARGB32_Premultiplied)});
        if (d->immagine.isNull())
            return nullptr;
        d->immagine.setDevicePixelRatio(scala);
        d->immagine.fill(fondo);
        {
            QPainter q(&d->immagine);
            disegna(&q);
        }
        for (int y = 0; y < d->immagine.height() && !d->immagine.isNull(); ++y) {
            const auto *riga = reinterpret_cast<const QRgb *>(d->immagine.constScanLine(y));
            for (int x = 0; x < d->immagine.width(); ++x)
                if (qAlpha(riga[x]) != 255) {
                    d->immagine = QImage();
                    break;
                }
        }
        if (fatti.size() >= kQuante)
            fatti.erase(fatti.begin());
        fatti.push_back(std::move(d));
        return fatti.back()->immagine.isNull() ? nullptr : &fatti.back()->immagine;
    }

private:
    struct Disegno {
        QPointer<QStyle> stile;
        Opzione opt;
        qreal scala = 1;
        QRgb fondo = 0;
        QImage immagine; // null: not opaque all over
    };
    static std::vector<std::unique_ptr<Disegno>> &tutti()
    {
        static std::vector<std::unique_ptr<Disegno>> fatti; // the latest last
        // their fonts and palettes dropped while the application still is
        static const bool lasciati = [] {
            qAddPostRoutine([] { std::vector<std::unique_ptr<Disegno>>().swap(tutti()); });
            return true;
        }();
        Q_UNUSED(lasciati);
        return fatti;
    }
};

} // namespace disegni
