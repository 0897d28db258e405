/* A program of someone else's, built only from what the -dev package gives
 * (headers and pkg-config files): every public header compiles as C, and the
 * Quoll library it links opens and reads the mouse named by
 * VORTELIN_VHID_DIR. Prints "layout L dpi-levels N" and exits 0. */
#include <HalvaneIT_Corvix.h>
#include <HalvaneIT_Corvix_Driver.h>
#include <HalvaneIT_Plenn.h>
#include <HalvaneIT_Quoll.h>
#include <HalvaneIT_Tarsel.h>
#include <HalvaneIT_Vimbra.h>
#include <stdio.h>

int main(void) {
    int layout = -1;
    int levels = 0;
    if (InitMCUDevice_Quoll(0x3151, 0x4010, 0) != 0) {
        fprintf(stderr, "no Quoll mouse\n");
        return 1;
    }
    if (ReadDeviceData_Quoll(&layout) != 0 || Device_Get_Number_CPI_Quoll(&levels) != 0) {
        fprintf(stderr, "cannot read the mouse\n");
        return 1;
    }
    printf("layout %d dpi-levels %d\n", layout, levels);
    return 0;
}
