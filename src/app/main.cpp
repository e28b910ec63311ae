#include "app/script_registry.h"

int main() {
    pairo::registerAllScripts();
    return 0;
}
