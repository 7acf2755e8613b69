#pragma once

class QWidget;

// A box shown enabled that takes no typing (read-only): no Tab stop.
bool casellaBloccata(const QWidget *w);
