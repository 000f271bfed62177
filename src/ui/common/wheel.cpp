#include "ui/common/wheel.h"

namespace mivora {

int wheel_steps(int delta) {
    return -delta / 120;  // integer division truncates toward zero
}

}  // namespace mivora
