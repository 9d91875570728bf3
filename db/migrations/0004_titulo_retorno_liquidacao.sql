-- Marca dos eventos de pagamento (liquidação) dos retornos CNAB 240 e CNAB 400
-- OCORRENCIA keeps the bank's code as read; the code of a payment differs
-- between the layouts ("06" in CNAB 240, "21" in CNAB 400, where "06" is
-- another event), so the return run marks payments here with '1'.
ALTER TABLE TITULO_RETORNO ADD COLUMN LIQUIDACAO CHAR(1);
