-- Estado do boleto no banco
-- Beside its situation, where the bank stands on a boleto sent to it:
-- 1 registration sent, 2 registered (entry confirmed), 3 registration
-- rejected, 4 write-off requested, 5 written off. NULL: the bank never had it.
ALTER TABLE BOLETO
  ADD COLUMN ESTADO_BANCO INT NULL,
  ADD KEY IX_BOLETO_ESTADO_BANCO (ID_EMPRESA, ESTADO_BANCO);
