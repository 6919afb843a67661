#pragma once

#include "settings/Register.h"

// What the desks of an office share: the companies, the numbering of their
// books and its log, the register of books and the minutes placed. What
// each user keeps for themselves (term texts, the header's fields) stays in
// the desk's store alone.
namespace office {

// The register this desk uses: the office's database when one is set
// (office::OfficeRegister), and otherwise the desk's own store
// (settings::DeskRegister). Chosen here alone.
settings::Register& theRegister();

}  // namespace office
