/*
 * Keeps a non-owning pointer to the active translation table, which tr() consults or, when it is
 * null, skips.
 */
#include "Translation.h"

namespace tessaro {

namespace {
TLanguageTable* g_current = nullptr;
}

void setCurrentLanguage(TLanguageTable* table) { g_current = table; }

TLanguageTable* currentLanguage() { return g_current; }

QString tr(const char* english) { return g_current ? g_current->translate(english) : QString::fromUtf8(english); }

} // namespace tessaro
