#pragma once

#include <QCoroTask>
#include <QString>

namespace nestvale {

class ContentRepository;

/// Reporting a content item: the report type sheet, then the reason dialog,
/// then the report. The home lists and the content detail share it.
namespace contentreport {

/// The report types in the order offered: what is sent, and the row's
/// translation key.
struct Type
{
    const char* code;
    const char* key;
};
const QList<Type>& types();

/// Asks for a type and an optional reason and sends the report; tells the
/// outcome in a snackbar. A cancel at either step sends nothing. Asks for
/// no sign-in. `contents` outlives the task; never throws.
QCoro::Task<> run(ContentRepository* contents, qint64 id);

} // namespace contentreport
} // namespace nestvale
