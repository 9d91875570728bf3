/*
 * One process-wide TAvisoRetorno, created on first use and shared by every caller.
 */
#include "banking/ZfAvisoRetorno.h"

TAvisoRetorno& AvisoRetorno()
{
    static TAvisoRetorno aviso;
    return aviso;
}
