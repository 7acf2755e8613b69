#pragma once
// Qt's own texts (standard buttons, the colour and file dialogs) in Italian,
// like the rest of the program.

// Loads Qt's Italian translations (qtbase_it.qm of the system's Qt) into the
// application. Call once after the
// QApplication is made. False when the translations are not installed: Qt's
// texts then stay in English.
bool installaTraduzioniQt();
