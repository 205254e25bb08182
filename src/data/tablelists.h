// The three statements that list the relations of a database, beside the connection's other
// metadata calls (zconnection.h): user tables, views, system tables. The table chooser, the
// database information box and the table information window all run these same texts, and each
// reads the column "name".
#pragma once

#include <cstdint>

namespace data {

inline constexpr const char16_t* kUserTablesSql =
    u"select rdb$relation_name as name from rdb$relations where rdb$view_blr is null and "
    u"(rdb$system_flag is null or rdb$system_flag = 0);";
inline constexpr const char16_t* kViewsSql =
    u"select rdb$relation_name as name from rdb$relations where rdb$view_blr is not null and "
    u"(rdb$system_flag is null or rdb$system_flag = 0);";
inline constexpr const char16_t* kSystemTablesSql =
    u"select rdb$relation_name as name from rdb$relations where rdb$view_blr is null and "
    u"not(rdb$system_flag is null or rdb$system_flag = 0);";

inline constexpr std::intptr_t kViewObject = 2;  // marks a view in the table lists

}  // namespace data
