-- Índice e mês de aniversário do reajuste anual do contrato do lote
-- INDICE_REAJUSTE: NULL (none), 'IGP-M' or 'IPCA'. MES_ANIVERSARIO: 1 to 12,
-- NULL for the month of the purchase date. REAJUSTE_NEGATIVO '1' lets a
-- negative accumulation lower the installments; by default values never fall.
ALTER TABLE LOTE
  ADD COLUMN INDICE_REAJUSTE VARCHAR(10),
  ADD COLUMN MES_ANIVERSARIO INT,
  ADD COLUMN REAJUSTE_NEGATIVO CHAR(1) DEFAULT '0';
