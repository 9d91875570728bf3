#include "collection/CobBoletoFC.h"

#include "collection/CobBoleto.h"

TCobBoletoFCClass::~TCobBoletoFCClass()
{
    // A renderer that goes first leaves no dangling link in its collection.
    if (FCobBoleto != nullptr)
        FCobBoleto->SetCobBoletoFC(nullptr);
}
