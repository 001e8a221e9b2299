#pragma once

#include "platform/i18n/app_locale.h"

#include <QString>

namespace nestvale {

/// Han characters have regional forms: the same character is drawn
/// differently in Hong Kong, Taiwan, mainland Chinese and Japanese type, and
/// the punctuation sits in other places. The toolkit picks the face for Han
/// text by the system's language, so the app in Chinese on a desktop set to
/// English would draw its Chinese in Japanese forms. These functions make Han
/// text follow the app's own language instead.
namespace HanTypeface {

/// The font configuration's language for the Han forms of `locale`
/// ("zh-hk"), or empty for a language without Han text of its own, whose
/// Han text keeps the system's choice.
QString languageTag(const AppLocale& locale);

/// The sans-serif family the font configuration prefers for those forms;
/// empty when no installed font covers them or the language has none.
QString familyFor(const AppLocale& locale);

/// Draws the Han text of the application font, which every text starts
/// from, in the family of `locale`, after the application's own family.
/// Call it once, before anything is drawn: the toolkit keeps the fonts it
/// has made by their first family and the number of further ones, so a later
/// change would reach only the sizes not drawn yet. A change of language
/// therefore shows its Han forms from the next start.
void applyTo(const AppLocale& locale);

} // namespace HanTypeface

} // namespace nestvale
