// Drop-down lists named by their captions for screen readers. On Linux Qt
// names a combo box by the entry it shows and leaves the caption to the
// label relation, which screen readers do not all follow: "Taglines:" and
// "CC:" were lost. A list given an accessible name is announced by that name,
// with the entry shown as its value.
#pragma once

namespace wren {

// Installs the naming for every non-editable combo box with an accessible
// name, once for the program; later calls do nothing.
void NameComboBoxesByCaption();

}  // namespace wren
