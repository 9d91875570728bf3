-- Dados do declarante da DIMOB por empresa
-- What the yearly DIMOB file needs and the company row lacks: the CPF of the
-- person responsible before the CNPJ, the Receita's own 4-digit municipality
-- code of the company (not the IBGE code), and the development whose lots are
-- sold: its address, CEP, state, municipality code and zone ('U' urban,
-- 'R' rural).
ALTER TABLE EMPRESA
  ADD COLUMN CPF_RESPONSAVEL VARCHAR(11),
  ADD COLUMN MUNICIPIO_RECEITA CHAR(4),
  ADD COLUMN EMPREENDIMENTO_ENDERECO VARCHAR(250),
  ADD COLUMN EMPREENDIMENTO_CEP VARCHAR(8),
  ADD COLUMN EMPREENDIMENTO_CODIGO_CEP_UF INT,
  ADD COLUMN EMPREENDIMENTO_MUNICIPIO_RECEITA CHAR(4),
  ADD COLUMN EMPREENDIMENTO_ZONA CHAR(1),
  ADD CONSTRAINT FK_EMPRESA_EMPREENDIMENTO_UF FOREIGN KEY (EMPREENDIMENTO_CODIGO_CEP_UF)
    REFERENCES CEP_UF (CODIGO_CEP_UF);
