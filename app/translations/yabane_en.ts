<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja_JP">
<context>
    <name>DisplayBox</name>
    <message>
        <source>表示装置</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>モニタの機種</source>
        <translation>Monitor (make and model)</translation>
    </message>
    <message>
        <source>周囲の輝度 (cd/m²)</source>
        <translation>Surround luminance (cd/m²)</translation>
    </message>
    <message>
        <source>図形の輝度 (cd/m²)</source>
        <translation>Figure luminance (cd/m²)</translation>
    </message>
    <message>
        <source>顎台</source>
        <translation>Chin rest</translation>
    </message>
    <message>
        <source>記録しない</source>
        <translation>Not recorded</translation>
    </message>
    <message>
        <source>使った</source>
        <translation>Used</translation>
    </message>
    <message>
        <source>使わなかった</source>
        <translation>Not used</translation>
    </message>
    <message>
        <source>空欄: 測っていない</source>
        <translation>Empty: not measured</translation>
    </message>
</context>
<context>
    <name>EventBoundary</name>
    <message>
        <source>メモリが足りません</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>予期しないエラーが起きました</source>
        <translation>An unexpected error occurred</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>日本語</source>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>MeasurementWindow</name>
    <message>
        <source>測定記録</source>
        <translation>Measurement</translation>
    </message>
    <message>
        <source>参照…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>ピッチ確認…</source>
        <translation>Check pitch…</translation>
    </message>
    <message>
        <source>記録</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>直前の試行を取り消す</source>
        <translation>Void the last trial</translation>
    </message>
    <message>
        <source>方法の記述…</source>
        <translation>Methods text…</translation>
    </message>
    <message>
        <source>参加者ID</source>
        <translation>Participant ID</translation>
    </message>
    <message>
        <source>記録ファイル</source>
        <translation>Results file</translation>
    </message>
    <message>
        <source>視距離 (mm)</source>
        <translation>Viewing distance (mm)</translation>
    </message>
    <message>
        <source>画素ピッチ (mm)</source>
        <translation>Pixel pitch (mm)</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>試行</source>
        <translation>Trials</translation>
    </message>
    <message>
        <source>集計</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>グラフ</source>
        <translation>Plot</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>

新しい計画として始めますか？</source>
        <translation>

Start it as a new plan?</translation>
    </message>
    <message>
        <source>&#x3000;保存しない設定: %1</source>
        <translation>  Setting not kept: %1</translation>
    </message>
    <message>
        <source>&#x3000;参加者画面のフレームはディスプレイに同期していません（タイマーで刻みます）</source>
        <translation>  The participant&apos;s view is not synchronised to the display: its frames are paced by a timer</translation>
    </message>
    <message>
        <source>タイミング確認…</source>
        <translation>Timing check…</translation>
    </message>
    <message>
        <source>参加者画面に 10 秒間フレームを示し、リフレッシュレートと遅れたフレームを測ります</source>
        <translation>Shows frames on the participant&apos;s screen for 10 seconds and measures the refresh rate and the late frames</translation>
    </message>
    <message>
        <source>タイミング確認 %1: %2 Hz、SD %3 ms、遅れたフレーム %4 / %5</source>
        <translation>Timing check of %1: %2 Hz, SD %3 ms, late frames %4 of %5</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>&#x3000;参加者票は未保存です</source>
        <translation>  The participant form is not saved yet</translation>
    </message>
    <message>
        <source>参加者は同意しませんでした（何も記録していません）</source>
        <translation>The participant did not consent (nothing was recorded)</translation>
    </message>
    <message>
        <source>表示装置…</source>
        <translation>Display…</translation>
    </message>
    <message>
        <source>モニタの機種、測った輝度、顎台: 試行ごとに記録し、方法の記述に書きます</source>
        <translation>Monitor, luminances measured, chin rest: recorded with every trial and written in the methods text</translation>
    </message>
</context>
<context>
    <name>MethodsDialog</name>
    <message>
        <source>方法の記述</source>
        <translation>Methods text</translation>
    </message>
</context>
<context>
    <name>ParticipantView</name>
    <message>
        <source>参加者画面</source>
        <translation>Participant&apos;s view</translation>
    </message>
    <message>
        <source>どちらが長く見えますか？&#x3000;← 左&#x3000;&#x3000;→ 右</source>
        <translation>Which looks longer?&#x3000;Left arrow: left&#x3000;&#x3000;Right arrow: right</translation>
    </message>
    <message>
        <source>説明</source>
        <translation>instructions</translation>
    </message>
    <message>
        <source>空白</source>
        <translation>blank</translation>
    </message>
    <message>
        <source>試行 %1</source>
        <translation>trial %1</translation>
    </message>
    <message>
        <source>休憩</source>
        <translation>break</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>end</translation>
    </message>
    <message>
        <source>中断</source>
        <translation>pause</translation>
    </message>
    <message>
        <source>同意</source>
        <translation>Consent</translation>
    </message>
    <message>
        <source>参加者票</source>
        <translation>Participant form</translation>
    </message>
    <message>
        <source>較正</source>
        <translation>calibration</translation>
    </message>
    <message>
        <source>事後の質問</source>
        <translation>questions after</translation>
    </message>
    <message>
        <source>事後説明</source>
        <translation>debrief</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>check</translation>
    </message>
    <message>
        <source>離席</source>
        <translation>away</translation>
    </message>
</context>
<context>
    <name>PitchCheck</name>
    <message>
        <source>画素ピッチの確認</source>
        <translation>Checking the pixel pitch</translation>
    </message>
    <message>
        <source>下の黒い棒（%1 画素）の長さを定規で測ってください。</source>
        <translation>Measure the black bar below (%1 pixels) with a ruler.</translation>
    </message>
    <message>
        <source>測った長さ (mm)</source>
        <translation>Measured length (mm)</translation>
    </message>
</context>
<context>
    <name>PlanBox</name>
    <message>
        <source>計画</source>
        <translation>Plan</translation>
    </message>
    <message>
        <source>灰色の背景では、参加者画面で刺激の白地（400 × 400）の縁が見えます</source>
        <translation>On a grey surround the edges of the stimuli&apos;s white fields (400 × 400) show in the participant&apos;s view</translation>
    </message>
    <message>
        <source>参照…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>計画を開始</source>
        <translation>Start plan</translation>
    </message>
    <message>
        <source>参加者画面を開く</source>
        <translation>Open participant&apos;s view</translation>
    </message>
    <message>
        <source>計画ファイル</source>
        <translation>Plan file</translation>
    </message>
    <message>
        <source>シード</source>
        <translation>Seed</translation>
    </message>
    <message>
        <source>画面</source>
        <translation>Screen</translation>
    </message>
    <message>
        <source>空白 (ms)</source>
        <translation>Blank (ms)</translation>
    </message>
    <message>
        <source>背景の灰色 (0–255)</source>
        <translation>Surround grey (0–255)</translation>
    </message>
    <message>
        <source>休憩の間隔（試行）</source>
        <translation>Break every (trials)</translation>
    </message>
    <message>
        <source>空欄: 記録ファイルのもの、なければ新しく</source>
        <translation>Empty: the results file&apos;s, else a new one</translation>
    </message>
    <message>
        <source>空欄: 白（刺激の地と同じ）</source>
        <translation>Empty: white (the stimuli&apos;s ground)</translation>
    </message>
    <message>
        <source>0: 休憩なし</source>
        <translation>0: no breaks</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
</context>
<context>
    <name>ResultsPages</name>
    <message>
        <source>集計をCSVで保存…</source>
        <translation>Save summary as CSV…</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>グラフを保存…</source>
        <translation>Save plot…</translation>
    </message>
    <message>
        <source>± 1 SE</source>
        <translation>± 1 SE</translation>
    </message>
    <message>
        <source>95% 信頼区間</source>
        <translation>95% CI</translation>
    </message>
    <message>
        <source>誤差棒</source>
        <translation>Error bars</translation>
    </message>
    <message>
        <source>集計</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>グラフ</source>
        <translation>Plot</translation>
    </message>
    <message>
        <source>PNG (*.png);;SVG (*.svg);;PDF (*.pdf)</source>
        <translation>PNG (*.png);;SVG (*.svg);;PDF (*.pdf)</translation>
    </message>
</context>
<context>
    <name>ResultsPlot</name>
    <message>
        <source>錯視量のグラフ</source>
        <translation>Plot of the illusion</translation>
    </message>
</context>
<context>
    <name>SpinEdit</name>
    <message>
        <source>増やす</source>
        <translation>Increase</translation>
    </message>
    <message>
        <source>減らす</source>
        <translation>Decrease</translation>
    </message>
</context>
<context>
    <name>SummaryTable</name>
    <message>
        <source>図形</source>
        <translation>Figure</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>長さ</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>平均PSE</source>
        <translation>Mean PSE</translation>
    </message>
    <message>
        <source>SD</source>
        <translation>SD</translation>
    </message>
    <message>
        <source>SE</source>
        <translation>SE</translation>
    </message>
    <message>
        <source>誤差 px</source>
        <translation>Error px</translation>
    </message>
    <message>
        <source>誤差 %</source>
        <translation>Error %</translation>
    </message>
    <message>
        <source>上昇 n</source>
        <translation>Asc. n</translation>
    </message>
    <message>
        <source>上昇 平均</source>
        <translation>Asc. mean</translation>
    </message>
    <message>
        <source>下降 n</source>
        <translation>Desc. n</translation>
    </message>
    <message>
        <source>下降 平均</source>
        <translation>Desc. mean</translation>
    </message>
    <message>
        <source>PSE °</source>
        <translation>PSE °</translation>
    </message>
    <message>
        <source>誤差 °</source>
        <translation>Error °</translation>
    </message>
    <message>
        <source>集計</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>参加者</source>
        <translation>Participants</translation>
    </message>
    <message>
        <source>誤差 % 平均</source>
        <translation>Mean error %</translation>
    </message>
    <message>
        <source>95% 信頼区間</source>
        <translation>95% CI</translation>
    </message>
    <message>
        <source>t</source>
        <translation>t</translation>
    </message>
    <message>
        <source>df</source>
        <translation>df</translation>
    </message>
    <message>
        <source>p</source>
        <translation>p</translation>
    </message>
    <message>
        <source>dz</source>
        <translation>dz</translation>
    </message>
    <message>
        <source>確率誤差</source>
        <translation>Probable error</translation>
    </message>
    <message>
        <source>上昇−下降</source>
        <translation>Asc.−desc.</translation>
    </message>
    <message>
        <source>高さ</source>
        <translation>Height</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>保存先: %1</source>
        <translation>Saved to: %1</translation>
    </message>
    <message>
        <source>ドルカネ錯視の測定（卒論用）</source>
        <translation>Measuring the arrow-fin illusion (thesis)</translation>
    </message>
    <message>
        <source>テスト刺激</source>
        <translation>Test figure</translation>
    </message>
    <message>
        <source>比較刺激</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>矢羽の明るさ</source>
        <translation>Fin grey</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>（0黒～255白）</source>
        <translation>(0 black–255 white)</translation>
    </message>
    <message>
        <source>矢羽の太さ</source>
        <translation>Fin width</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>矢羽の長さ</source>
        <translation>Fin length</translation>
    </message>
    <message>
        <source>50</source>
        <translation>50</translation>
    </message>
    <message>
        <source>矢羽の角度</source>
        <translation>Fin angle</translation>
    </message>
    <message>
        <source>30</source>
        <translation>30</translation>
    </message>
    <message>
        <source>度</source>
        <translation>°</translation>
    </message>
    <message>
        <source>被誘導領域（主線）の幅（縦）</source>
        <translation>Main line: width (vertical)</translation>
    </message>
    <message>
        <source>被誘導領域（主線）の長さ（横）</source>
        <translation>Main line: length (horizontal)</translation>
    </message>
    <message>
        <source>150</source>
        <translation>150</translation>
    </message>
    <message>
        <source>被誘導領域（主線）の枠の太さ</source>
        <translation>Main line: frame width</translation>
    </message>
    <message>
        <source>被誘導領域（主線）の枠の明るさ</source>
        <translation>Main line: frame grey</translation>
    </message>
    <message>
        <source>被誘導領域（主線）の中の明るさ</source>
        <translation>Main line: inside grey</translation>
    </message>
    <message>
        <source>255</source>
        <translation>255</translation>
    </message>
    <message>
        <source>色（R, G, B）</source>
        <translation>Colour (R, G, B)</translation>
    </message>
    <message>
        <source>2つ上下の場合のgap</source>
        <translation>Stacked gap</translation>
    </message>
    <message>
        <source>比較刺激の縦の長さ</source>
        <translation>Comparison height</translation>
    </message>
    <message>
        <source>比較刺激の横の長さ</source>
        <translation>Comparison length</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
    </message>
    <message>
        <source>⇔</source>
        <translation>⇔</translation>
    </message>
    <message>
        <source>保存先とファイル名</source>
        <translation>Save to (folder and file)</translation>
    </message>
    <message>
        <source>c:\stimulus.bmp</source>
        <translation>c:\stimulus.bmp</translation>
    </message>
    <message>
        <source>テスト刺激描画</source>
        <translation>Draw test figure</translation>
    </message>
    <message>
        <source>テスト刺激を保存</source>
        <translation>Save test figure</translation>
    </message>
    <message>
        <source>閉じる(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>比較刺激図形描画</source>
        <translation>Draw comparison</translation>
    </message>
    <message>
        <source>テスト図形の種類</source>
        <translation>Test figure kind</translation>
    </message>
    <message>
        <source>内向図形のみ</source>
        <translation>Inward</translation>
    </message>
    <message>
        <source>外向図形のみ</source>
        <translation>Outward</translation>
    </message>
    <message>
        <source>2つ上下に</source>
        <translation>Stacked pair</translation>
    </message>
    <message>
        <source>ブレンターノ型</source>
        <translation>Brentano</translation>
    </message>
    <message>
        <source>比較刺激の初期値</source>
        <translation>Comparison starts</translation>
    </message>
    <message>
        <source>小さい方から</source>
        <translation>From smaller</translation>
    </message>
    <message>
        <source>大きい方から</source>
        <translation>From larger</translation>
    </message>
</context>
<context>
    <name>TimingCheckView</name>
    <message>
        <source>タイミング確認</source>
        <translation>Timing check</translation>
    </message>
</context>
<context>
    <name>TrialTable</name>
    <message>
        <source>試行</source>
        <translation>Trial</translation>
    </message>
    <message>
        <source>状態</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>図形</source>
        <translation>Figure</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>開始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>PSE</source>
        <translation>PSE</translation>
    </message>
    <message>
        <source>誤差 px</source>
        <translation>Error px</translation>
    </message>
    <message>
        <source>誤差 %</source>
        <translation>Error %</translation>
    </message>
    <message>
        <source>調整回数</source>
        <translation>Steps</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>Seconds</translation>
    </message>
    <message>
        <source>この回の試行</source>
        <translation>This session&apos;s trials</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Void</translation>
    </message>
    <message>
        <source>練習</source>
        <translation>Practice</translation>
    </message>
    <message>
        <source>記録</source>
        <translation>Recorded</translation>
    </message>
    <message>
        <source>（未保存）</source>
        <translation> (unsaved)</translation>
    </message>
</context>
<context>
    <name>UnsavedGuard</name>
    <message>
        <source>保存されていない試行が %1 件あります。このまま閉じると失われます。</source>
        <translation>%1 trials are not saved. They are lost if you close now.</translation>
    </message>
    <message>
        <source>別のファイルに保存…</source>
        <translation>Save to another file…</translation>
    </message>
    <message>
        <source>保存を再試行</source>
        <translation>Retry saving</translation>
    </message>
    <message>
        <source>破棄して閉じる</source>
        <translation>Discard and close</translation>
    </message>
    <message>
        <source>記録ファイル</source>
        <translation>Results file</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
</context>
</TS>
