// Compiled into every program that links the texts: the English texts are in force from the
// moment the application object exists, so a message written before (or without) a language
// choice never shows its bare id.

#include "ui/i18n/AppLocalizations.h"

#include <QCoreApplication>

namespace {
void installEnglishTexts()
{
    vorna::AppLocalizations::instance().ensureEnglish();
}
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installEnglishTexts)
