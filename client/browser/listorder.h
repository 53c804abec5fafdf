// The order of the message list after a click on a column header: by the
// text the column shows, compared as QString::compare compares without
// regard to case, so numbers sort as text (" 10" before " 9"). The keys are
// made once per sort in compact form (a packed number or date, or a rank
// among the distinct texts), not per comparison, so a million rows sort in
// well under a second.
#pragma once

#include <Qt>
#include <cstdint>
#include <vector>

#include "client/messages/messagerows.h"

namespace wren {

// rows[listed[i]] is the row at place i of the list. Returns the listed
// indexes in their new order. Rows whose keys compare equal keep their order.
std::vector<uint32_t> SortedListing(const std::vector<MessageRow>& rows, const std::vector<uint32_t>& listed,
                                    int column, Qt::SortOrder order);

}  // namespace wren
