/*
 * Supplies the fixed program name together with its PNG icon data.
 */
#include "app/identity.h"

#include "assets/pictures.h"

namespace app {

ui::ApplicationIdentity ProgramIdentity() {
    return {"vortalon-sql", assets::IconPng()};
}

}  // namespace app
