-- Parcela baixada por cada pagamento de retorno e como ela estava antes
-- ID_TITULO is the installment the payment settled (by the return run or by
-- hand); SITUACAO_ANTERIOR, DATA_BAIXA_ANTERIOR and VALOR_PAGO_ANTERIOR are
-- that installment's status, settlement date and amount just before, so that
-- moving the payment to another installment ("Alteração de Retorno") puts
-- the first one back as it was.
ALTER TABLE TITULO_RETORNO
  ADD COLUMN IF NOT EXISTS ID_TITULO INT,
  ADD COLUMN IF NOT EXISTS SITUACAO_ANTERIOR INT,
  ADD COLUMN IF NOT EXISTS DATA_BAIXA_ANTERIOR DATETIME,
  ADD COLUMN IF NOT EXISTS VALOR_PAGO_ANTERIOR DOUBLE;
