-- Tarifa do banco e valor líquido creditado de cada evento de retorno
-- VALOR_PAGO is what the payer paid (also the installment's paid value);
-- VALOR_TARIFA is the bank's fee for the event and VALOR_LIQUIDO what the
-- bank credits (CNAB 400 files do not give it: left empty). Events stored
-- before keep their values and have no fee: for CNAB 240 files their
-- VALOR_PAGO is the net amount (README, "Valor pago dos retornos").
ALTER TABLE TITULO_RETORNO
  ADD COLUMN IF NOT EXISTS VALOR_TARIFA DOUBLE,
  ADD COLUMN IF NOT EXISTS VALOR_LIQUIDO DOUBLE;
