#include <gtest/gtest.h>

#include "db/ObjectDefinition.h"
#include "log/EstructuraBDAurevia.h"

TEST(EstructuraBDAurevia, NamesByYearAndMonth) {
  EXPECT_EQ(NombreTablaReportes(TDateTime::FromDate(2023, 12, 31)), "REPORTES_AUREVIA_2023.R12");
  EXPECT_EQ(NombreTablaReportes(TDateTime::FromDateTime(2024, 1, 1, 23, 59, 59)),
            "REPORTES_AUREVIA_2024.R01");
  EXPECT_EQ(BaseDatosReportes(TDateTime::FromDate(2023, 11, 17)), "REPORTES_AUREVIA_2023");
  EXPECT_EQ(TablaReportes(TDateTime::FromDate(2023, 11, 17)), "R11");
}

TEST(EstructuraBDAurevia, DefinitionLines) {
  const QStringList expected{
      "CREATE TABLE R12 (",
      "ID int(11) NOT NULL auto_increment,",
      "PRIMARY KEY  (ID),",
      "TS TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,",
      "Borrado TINYINT(1) UNSIGNED DEFAULT 0,",
      "Extra BLOB NULL,",
      "`Fecha` datetime default NULL,",
      "INDEX IDXFecha(Fecha),",
      "`Tipo` integer(11) default NULL,",
      "INDEX IDXTipo(Tipo),",
      "`Clave` varchar(30) default NULL,",
      "INDEX IDXClave(Clave),",
      "`Interprete` varchar(200) default NULL,",
      "INDEX IDXInterprete(Interprete),",
      "`Titulo` varchar(200) default NULL,",
      "INDEX IDXTitulo(Titulo),",
      "`Autor` varchar(200) default NULL,",
      "INDEX IDXAutor(Autor),",
      "`FechaFin` datetime default NULL,",
      "`Duracion` double default NULL,",
      "`TipoAudio` integer(11) default NULL,",
      "`Categoria` varchar(20) default NULL,",
      "`Archivo` varchar(255) default NULL,",
      "`Contrato` varchar(50) default NULL,",
      "`Fuente` varchar(25) default NULL,",
      "`Usuario` varchar(100) default NULL,",
      "`Error` varchar(200) default NULL,",
      "`Siglas` varchar(20) default NULL,",
      "`Comando` varchar(200) default NULL,",
      "`Cue` double default NULL,",
      "`BassChannel` bigint default NULL,",
      "INDEX IDXBassChannel(BassChannel),",
      "`VersionAurevia` varchar(20) default NULL",
      ")",
      "COLLATE='utf8_general_ci'",
      "ENGINE=MyISAM;",
  };
  TDBObjectDefinition definition;
  DefinicionTablaReportes(definition, QStringLiteral("R12"));
  EXPECT_EQ(definition.Lines, expected);
}
