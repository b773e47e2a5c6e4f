#pragma once

namespace zelvaran {

// How long ago this process started, in ms, from the kernel's clock of it;
// -1 when it cannot be read. For the start-up logs.
long long processAgeMs();

}  // namespace zelvaran
