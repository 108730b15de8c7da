/*
 * Tests the OK/Cancel dialog base through the test dialog. They cover its designed geometry,
 * colours and captions, how refusal reasons are formatted into one error message,
 * cancel-on-invalid, and how BeforeAccept and BeforeCancel gate every way of closing. They also
 * check that Enter on a grid row runs the row's double-click handler instead of OK. The recorder
 * collects messages instead of showing them.
 */
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "FormsFixture.h"
#include "FrmPrueba.h"
#include "forms/gui/CoolPanel.h"

class OkCancel : public TFormsTest {};

TEST_F(OkCancel, DesignedChainKeepsItsCaptionsSizesAndNames) {
  TFrmPrueba form;
  form.show();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Diálogo de prueba"));
  // The size is fixed: the buttons panel is 41 high at the bottom, leaving 417 for the main panel.
  EXPECT_EQ(form.size(), QSize(680, 458));
  EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "el usuario no cambia su tamaño";
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(form.pnlBotones()->objectName(), QStringLiteral("pnlBotones"));
  EXPECT_EQ(form.pnlBotones()->geometry(), QRect(0, 417, 680, 41));
  EXPECT_EQ(form.pnlMain()->objectName(), QStringLiteral("pnlMain"));
  EXPECT_EQ(form.pnlMain()->geometry(), QRect(0, 0, 680, 417));
  EXPECT_EQ(form.pnlMain()->CornerArc(), 20);
  EXPECT_EQ(form.actOK()->text(), QStringLiteral("&Aceptar"));
  EXPECT_EQ(form.actCancel()->text(), QStringLiteral("&Cancelar"));
  for (QPushButton* button : {form.btnAceptar(), form.btnCancelar()}) {
    EXPECT_EQ(button->size(), QSize(81, 28));
    EXPECT_EQ(button->y(), 6);
    EXPECT_TRUE(button->font().bold());
  }
  EXPECT_EQ(form.btnAceptar()->text(), QStringLiteral("&Aceptar"));
  // 87 is the button width of 81 plus a gap of 6.
  EXPECT_EQ(form.btnCancelar()->x() - form.btnAceptar()->x(), 87);
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_EQ(form.pnlBotones()->palette().color(QPalette::Window), QColor(210, 210, 210));

  // The look: white shows in the rounded corner of the main panel, grey inside it and on the buttons' panel.
  const QImage image = form.grab().toImage();
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(670, 200), QColor(210, 210, 210));
  EXPECT_EQ(image.pixelColor(4, 440), QColor(210, 210, 210));
  const QString shots = qEnvironmentVariable("CLARIGOS_SCREENSHOT_DIR");
  // The image is saved only when the screenshot directory variable is set.
  if (!shots.isEmpty()) image.save(shots + QStringLiteral("/FrmPrueba.png"));
}

// refuse with no reasons keeps the form open and shows nothing.
TEST_F(OkCancel, RefusedWithoutReasonsStaysOpenSilently) {
  TFrmPrueba form;
  form.refuse = true;
  form.show();
  form.btnAceptar()->click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(Recorder().messages.empty());
}

// Each reason gets "- ", a capital first letter and a closing period unless it ends in ':'. A
// leading "\*" drops the dash and the period and keeps the text as written, including its two
// spaces.
TEST_F(OkCancel, RefusedWithReasonsListsThemUnderTheHeader) {
  TFrmPrueba form;
  form.reasons = {QStringLiteral("el nombre está vacío"),
                  QStringLiteral("la duración debe ser mayor a cero:"),
                  QStringLiteral("\\*  Texto tal cual, SIN formato")};
  form.show();
  form.btnAceptar()->click();
  EXPECT_TRUE(form.isVisible());
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
  EXPECT_EQ(Recorder().messages[0].text,
            QStringLiteral("No es posible aceptar por las siguientes causas:\r\n\r\n"
                           "- El nombre está vacío.\r\n"
                           "- La duración debe ser mayor a cero:\r\n"
                           "  Texto tal cual, SIN formato"));
}

TEST_F(OkCancel, CancelOnInvalidCancelsInsteadOfListing) {
  TFrmPrueba form;
  form.reasons = {QStringLiteral("falta la clave")};
  // SetCancelOnInvalid returns the form, so calls can be chained.
  EXPECT_EQ(form.SetCancelOnInvalid(true), &form);
  form.show();
  form.allowCancel = false;  // the cancel still asks BeforeCancel
  // An invalid OK turns into a cancel, and BeforeCancel can still keep the form open.
  form.btnAceptar()->click();
  EXPECT_TRUE(form.isVisible());
  form.allowCancel = true;
  form.btnAceptar()->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_TRUE(Recorder().messages.empty());
}

// Escape and closing the window both go through BeforeCancel, and Return in a line edit goes
// through BeforeAccept.
TEST_F(OkCancel, BeforeAcceptAndBeforeCancelHaveTheLastWord) {
  TFrmPrueba form;
  ShowActive(form);
  form.allowAccept = false;
  form.btnAceptar()->click();
  EXPECT_TRUE(form.isVisible());
  form.allowCancel = false;
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  form.close();
  EXPECT_TRUE(form.isVisible()) << "cerrar la ventana es Cancelar";

  form.allowCancel = true;
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Rejected);

  ShowActive(form);
  form.allowAccept = true;
  form.edNombre()->setFocus();
  QTest::keyClick(form.edNombre(), Qt::Key_Return);
  EXPECT_FALSE(form.isVisible()) << "Enter en un editor es Aceptar";
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(OkCancel, EnterOnAGridRowActsAsItsDoubleClickUnlessARowIsBeingEdited) {
  TFrmPrueba form;
  QList<int> rows;
  // Registers the handler that both a double click and Enter on a grid row call.
  form.SetCellDblClick(form.dbtvPrueba(), [&](QTableView* view, const QModelIndex& index) {
    EXPECT_EQ(view, form.dbtvPrueba());
    rows << index.row();
  });
  ShowActive(form);
  QTableView* grid = form.dbtvPrueba();
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(1, 1));
  // Return on a row calls the handler with that row and does not press OK.
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(rows, QList<int>{1});
  EXPECT_TRUE(form.isVisible()) << "Enter on the row must not press OK";

  // Append puts the table into insert state, and while it is there Enter does nothing.
  form.Tabla().Append();
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(rows, QList<int>{1});
  EXPECT_TRUE(form.isVisible()) << "nor while a row is being inserted";
  form.Tabla().Cancel();
  form.Tabla().Edit();
  // Edit state blocks keypad Enter the same way.
  QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(rows, QList<int>{1});
  form.Tabla().Cancel();

  // Once the table is back in browse state, keypad Enter works like Return.
  QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(rows, (QList<int>{1, 1}));
  // Shift+Return does not call the handler.
  QTest::keyClick(grid, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(rows, (QList<int>{1, 1}));

  // A real double click on another row: press, release, then the double click.
  const QPoint cell = grid->visualRect(grid->model()->index(2, 0)).center();
  // The plain click comes first, as a real double click starts with a press and release.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
  EXPECT_EQ(rows, (QList<int>{1, 1, 2}));
}
