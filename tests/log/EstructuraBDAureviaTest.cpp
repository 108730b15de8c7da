// The booth's log tables are named by year and month. Their definition is proven by the load tests, which
// create the month tables with it on the private MariaDB and read the rows back.
#include <gtest/gtest.h>

#include "log/EstructuraBDAurevia.h"

TEST(EstructuraBDAurevia, NamesByYearAndMonth) {
  EXPECT_EQ(NombreTablaReportes(TDateTime::FromDate(2023, 12, 31)), "REPORTES_AUREVIA_2023.R12");
  EXPECT_EQ(NombreTablaReportes(TDateTime::FromDateTime(2024, 1, 1, 23, 59, 59)),
            "REPORTES_AUREVIA_2024.R01");
  EXPECT_EQ(BaseDatosReportes(TDateTime::FromDate(2023, 11, 17)), "REPORTES_AUREVIA_2023");
  EXPECT_EQ(TablaReportes(TDateTime::FromDate(2023, 11, 17)), "R11");
}
