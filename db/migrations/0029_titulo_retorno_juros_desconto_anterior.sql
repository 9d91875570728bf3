-- Juros e desconto da parcela antes de cada pagamento de retorno
-- A payment settles the installment's interest and discount with its paid
-- value; VALOR_JUROS_ANTERIOR and VALOR_DESCONTO_ANTERIOR keep them as they
-- were, beside VALOR_PAGO_ANTERIOR, so that moving the payment to another
-- installment puts them back too.
ALTER TABLE TITULO_RETORNO
  ADD COLUMN IF NOT EXISTS VALOR_JUROS_ANTERIOR DOUBLE,
  ADD COLUMN IF NOT EXISTS VALOR_DESCONTO_ANTERIOR DOUBLE;
